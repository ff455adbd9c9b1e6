#pragma once
#include <QStringList>

namespace KvCli {
// Runs one command of the batch tool; returns the process exit code.
int Run(const QStringList &AArgs);
}
