/*
 * Replaces the message boxes through SetMessageService and checks each message or halt against a
 * queue of announced expectations. showMessage and halt each take the front of that queue in
 * order, so a message arriving where a halt is expected, or the reverse, fails the test.
 * Everything shown or halted is recorded for later assertions.
 */
#pragma once

#include <deque>
#include <vector>

#include <QString>

#include <gtest/gtest.h>

#include "KvsMessages.h"

// Stands in for the windows' message boxes while it lives. Every message and halt must be
// announced with expect...(); anything else fails the test. Announced messages are answered in
// order with the given button.
class FakeMessageService final : public IKvsMessageService
{
public:
    // What showMessage actually received, kept in m_shown.
    struct Message
    {
        TKvsMessageKind kind = TKvsMessageKind::Information;
        QString text;
        TKvsMessageButtons buttons = TKvsMessageButtons::Ok;
    };

    FakeMessageService() { SetMessageService(this); }
    // Unregisters first, then reports every announcement that was never consumed as a failure.
    ~FakeMessageService() override
    {
        SetMessageService(nullptr);
        for (const Expected &left : m_expected) {
            ADD_FAILURE() << "expected message not shown: " << left.text.toStdString();
        }
    }
    // Copies are disabled because each instance's destructor clears the registered service.
    FakeMessageService(const FakeMessageService &) = delete;
    FakeMessageService &operator=(const FakeMessageService &) = delete;

    void expectMessage(TKvsMessageKind kind, const QString &text, TKvsMessageButtons buttons,
                       TKvsMessageAnswer answer)
    {
        m_expected.push_back({false, kind, text, buttons, answer});
    }
    void expectHalt(const QString &text)
    {
        m_expected.push_back(
            {true, TKvsMessageKind::Error, text, TKvsMessageButtons::Ok, TKvsMessageAnswer::Ok});
    }

    [[nodiscard]] const std::vector<Message> &shown() const { return m_shown; }
    [[nodiscard]] const std::vector<QString> &halts() const { return m_halts; }

    TKvsMessageAnswer showMessage(TKvsMessageKind kind, const QString &text, TKvsMessageButtons buttons,
                                  TKvsMessageAnswer defaultButton) override
    {
        m_shown.push_back({kind, text, buttons});
        // A halt at the front blocks messages, so a message shown before an expected halt fails
        // and gets the caller's default button.
        if (m_expected.empty() || m_expected.front().halt) {
            ADD_FAILURE() << "unexpected message: " << text.toStdString();
            return defaultButton;
        }
        const Expected next = m_expected.front();
        m_expected.pop_front();
        EXPECT_EQ(text.toStdString(), next.text.toStdString());
        EXPECT_EQ(kind, next.kind) << text.toStdString();
        EXPECT_EQ(buttons, next.buttons) << text.toStdString();
        return next.answer;
    }

    void halt(const QString &text) override
    {
        m_halts.push_back(text);
        // The halt is recorded even when unexpected, so halts() shows how many occurred.
        if (m_expected.empty() || !m_expected.front().halt) {
            ADD_FAILURE() << "unexpected halt: " << text.toStdString();
            return;
        }
        EXPECT_EQ(text.toStdString(), m_expected.front().text.toStdString());
        m_expected.pop_front();
    }

private:
    struct Expected
    {
        // halt tells the two kinds of entry apart; halts are stored as Error with Ok but are
        // compared only on their text.
        bool halt = false;
        TKvsMessageKind kind = TKvsMessageKind::Information;
        QString text;
        TKvsMessageButtons buttons = TKvsMessageButtons::Ok;
        TKvsMessageAnswer answer = TKvsMessageAnswer::Ok;
    };

    std::deque<Expected> m_expected;
    std::vector<Message> m_shown;
    std::vector<QString> m_halts;
};
