#pragma once

// Window services for a run that nobody attends (a scripted run, a benchmark, a test that only
// records): no beeps, no help, no browser, no calculator, no file chosen and no modifier key held.
// What becomes of a message or a halt is the subclass's to say.

#include "KvsServices.h"

class KvsUnattendedServices : public KvsServices
{
public:
    void beep() override {}
    Qt::KeyboardModifiers keyboardModifiers() override { return Qt::NoModifier; }
    void showHelp(const QString &) override {}
    bool openUrl(const QUrl &) override { return false; }
    bool startCalculator() override { return false; }
    QString askOpenFileName(QWidget *, const KvsFileQuestion &) override { return {}; }
    QString askSaveFileName(QWidget *, const KvsFileQuestion &) override { return {}; }
};
