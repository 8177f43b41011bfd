#pragma once
// Believable firms and sole traders for the demonstration file: Russian names, addresses, phones and bank details
// whose check digits are right, so that documents printed from the demo look like real ones.

#include <QSet>
#include <QString>

class DemoRandom;

// The details a counterparty row and the own firm's row have in common, in their table order.
struct Requisites {
    QString name, inn, kpp, okpo, okved, legalAddress, address, phone, fax, account, corrAccount, bank, bik;
};

// A trader (ООО, АО or ИП) whose name is not yet in taken; the name is added to it.
Requisites makeParty(DemoRandom& rng, QSet<QString>& taken);
// The business the demonstration file belongs to.
Requisites makeOwnFirm(DemoRandom& rng);
// "Фамилия Имя Отчество".
QString personName(DemoRandom& rng, bool female);
