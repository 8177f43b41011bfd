#pragma once
// The contents of a demonstration database: a small Russian wholesale business with its catalogue, buyers,
// suppliers, own details and a history of sales and purchases up to a given day. The same size, day and seed always
// give the same rows. The large benchmark file is made by the same code with bigger counts.

#include <QDate>
#include <QString>

class Database;

// How much to make. The defaults are the demonstration file shipped with the program.
struct DemoSize {
    int groups = 10;
    int productsPerGroup = 8;
    int buyers = 25;
    int suppliers = 10;
    int salesOrders = 300;
    int purchaseOrders = 60;
    double linesPerOrder = 4.5; // on average; an order has 1 to twice this less one lines
    int months = 12;            // of history, ending on the last day
};

// Fills db, which must be open and empty, in one transaction. On failure nothing is written and *error (when
// given) holds the reason.
bool generateDemo(Database& db, const DemoSize& size, QDate lastDay, quint32 seed, QString* error);
