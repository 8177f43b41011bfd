#pragma once
#include <QString>

// The program folder holds what ships with the program (template, demo file, report templates, help) and is only
// read. Working files the program writes live in a per-user working folder.
namespace Paths {
QString programDir();
QString programFile(const QString& name);
QString workDir(); // created on first use, owner-only
QString workFile(const QString& name);
void setProgramDir(const QString& dir); // tests
void setWorkDir(const QString& dir);    // tests
} // namespace Paths
