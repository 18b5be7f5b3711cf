#pragma once

// Parameter edits without windows: a window that has an edit of every name asked for. Tests,
// benchmarks and the fuzz target bind the parameter store to these instead of real controls.

#include <map>
#include <memory>

#include <QString>

#include "Default.h"

class HeadlessEdit final : public IKvsPrmEdit
{
public:
    QString text() const override { return m_text; }
    void setText(const QString &text) override { m_text = text; }
    int tag() const override { return m_tag; }
    void setTag(int tag) override { m_tag = tag; }
    bool showAsLabel() override { return true; }
    void moveDown(int) override {}

private:
    QString m_text;
    int m_tag = 0;
};

class HeadlessEditOwner final : public IKvsPrmEditOwner
{
public:
    IKvsPrmEdit *findEdit(const QString &name) override
    {
        auto &edit = m_edits[name];
        if (!edit)
            edit = std::make_unique<HeadlessEdit>();
        return edit.get();
    }

private:
    std::map<QString, std::unique_ptr<HeadlessEdit>> m_edits;
};
