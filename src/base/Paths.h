#pragma once
#include <QString>

// The program folder holds what ships with the program (template, demo file, report templates, help) and is only
// read. Working files the program writes live in a per-user working folder that no one else may write in.
namespace Paths {
QString programDir();
QString programFile(const QString& name);
// Created owner-only on first use. A folder found there that belongs to another user or that others may write in is
// not used: a new private folder of the session stands in for it, and takeRefusedWorkDir() tells of it once.
QString workDir();
QString workFile(const QString& name);
// The working folder refused in place of the one workDir() gives, the first time it is asked after the refusal;
// empty afterwards and when none was refused. The windows say so; this folder shows nothing.
QString takeRefusedWorkDir();
void setProgramDir(const QString& dir); // tests
void setWorkDir(const QString& dir);    // tests
} // namespace Paths
