#pragma once

// Window services for tests: installs itself (and routes the model's messages to itself) for its
// lifetime, answers the messages a test announced in order, records every other call, and fails
// the test on any message or halt it did not expect, and on expected messages never shown.

#include <deque>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include "KvsServices.h"

class FakeServices final : public KvsServices
{
public:
    struct Message
    {
        KvsMessageKind kind = KvsMessageKind::Plain;
        QString text;
        KvsMessageButtons buttons = KvsMessageButtons::Ok;
        KvsMessageAnswer defaultButton = KvsMessageAnswer::Ok;
    };

    FakeServices() : m_previous(setServices(this)) { connectModelMessages(); }

    ~FakeServices() override
    {
        disconnectModelMessages();
        setServices(m_previous);
        for (const Expected &left : m_expected) {
            ADD_FAILURE() << "expected message never shown: " << left.text.toStdString();
        }
        for (const QString &left : fileAnswers) {
            ADD_FAILURE() << "file answer never asked for: " << left.toStdString();
        }
        for (const QString &left : m_expectedHalts) {
            ADD_FAILURE() << "expected halt never happened: " << left.toStdString();
        }
    }

    FakeServices(const FakeServices &) = delete;
    FakeServices &operator=(const FakeServices &) = delete;
    FakeServices(FakeServices &&) = delete;
    FakeServices &operator=(FakeServices &&) = delete;

    // The next message must have this text and is answered with answer.
    void expectMessage(const QString &text, KvsMessageAnswer answer)
    {
        m_expected.push_back({std::nullopt, text, std::nullopt, answer});
    }

    // The next message must have this kind, text and button set.
    void expectMessage(KvsMessageKind kind, const QString &text, KvsMessageButtons buttons,
                       KvsMessageAnswer answer)
    {
        m_expected.push_back({kind, text, buttons, answer});
    }

    // The next halt must show this text.
    void expectHalt(const QString &text) { m_expectedHalts.push_back(text); }

    KvsMessageAnswer showMessage(KvsMessageKind kind, const QString &text, KvsMessageButtons buttons,
                                 KvsMessageAnswer defaultButton) override
    {
        messages.append({kind, text, buttons, defaultButton});
        if (m_expected.empty()) {
            ADD_FAILURE() << "unexpected message: " << text.toStdString();
            return defaultButton;
        }
        const Expected next = m_expected.front();
        m_expected.pop_front();
        EXPECT_EQ(text.toStdString(), next.text.toStdString());
        if (next.kind) {
            EXPECT_EQ(kind, *next.kind) << text.toStdString();
        }
        if (next.buttons) {
            EXPECT_EQ(buttons, *next.buttons) << text.toStdString();
        }
        return next.answer;
    }

    void beep() override { ++beeps; }

    void halt(const QString &text) override
    {
        halts.append(text);
        if (m_expectedHalts.empty()) {
            ADD_FAILURE() << "unexpected halt: " << text.toStdString();
            return;
        }
        EXPECT_EQ(text.toStdString(), m_expectedHalts.front().toStdString());
        m_expectedHalts.pop_front();
    }

    Qt::KeyboardModifiers keyboardModifiers() override { return modifiers; }

    void showHelp(const QString &topic) override { helpTopics.append(topic); }

    bool openUrl(const QUrl &url) override
    {
        openedUrls.append(url);
        return openUrlResult;
    }

    bool startCalculator() override
    {
        ++calculatorStarts;
        return calculatorResult;
    }

    QString askOpenFileName(QWidget *, const KvsFileQuestion &question) override
    {
        return answerFileQuestion(question);
    }

    QString askSaveFileName(QWidget *, const KvsFileQuestion &question) override
    {
        return answerFileQuestion(question);
    }

    // What the code under test did.
    QList<KvsFileQuestion> fileQuestions;
    QList<Message> messages;
    QStringList halts;
    int beeps = 0;
    QStringList helpTopics;
    QList<QUrl> openedUrls;
    int calculatorStarts = 0;

    // What the fake answers.
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool openUrlResult = true;
    bool calculatorResult = true;
    // The answers to the next file questions, in order; an empty answer is a cancelled dialog.
    // A question with no answer left fails the test.
    std::deque<QString> fileAnswers;

private:
    QString answerFileQuestion(const KvsFileQuestion &question)
    {
        fileQuestions.append(question);
        if (fileAnswers.empty()) {
            ADD_FAILURE() << "unexpected file question: " << question.title.toStdString();
            return {};
        }
        QString answer = fileAnswers.front();
        fileAnswers.pop_front();
        return answer;
    }

    struct Expected
    {
        std::optional<KvsMessageKind> kind;
        QString text;
        std::optional<KvsMessageButtons> buttons;
        KvsMessageAnswer answer = KvsMessageAnswer::Ok;
    };

    KvsServices *m_previous = nullptr;
    std::deque<Expected> m_expected;
    std::deque<QString> m_expectedHalts;
};
