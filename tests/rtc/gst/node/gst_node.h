#pragma once

#include <QStringList>

// Runs one live node until its server connection closes; args as a program's
// (the first is the program's name). Needs a QCoreApplication.
int runGstNode(const QStringList& args);
