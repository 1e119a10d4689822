#ifndef FIXTURESCRIPT_H
#define FIXTURESCRIPT_H

#include <QString>

// Runs a fixture-making Python script once per process, with a fresh temporary folder as
// its only argument; answers that folder, or an empty string when the script failed
// (the reason is logged with logPrefix).
QString RunFixtureScript(const QString &scriptPath, const QString &logPrefix);

#endif // FIXTURESCRIPT_H
