/*
 * Wraps line edits for the parameter store and records in dynamic properties on each edit what the
 * program last wrote: always the text, and the exact float where the writer gives one. A read can
 * then tell text the program left from text the user changed. KvsLineEditPrm::setText sets the
 * text and then records it. programValue gives the stored float only while the shown text still
 * equals the recorded text. KvsWidgetPrmEditOwner finds edits below a root widget by objectName
 * and caches one wrapper per name; KvsDetachedPrmEditOwner instead makes an unseen edit for each
 * name.
 */
#include "KvsPrmEdit.h"

#include <QLineEdit>
#include <QVariant>
#include <QWidget>

#include "KvsNamedChild.h"
#include "KvsUiHelper.h"

namespace {

constexpr const char *kTagProperty = "tag"; // where every window keeps a parameter edit's number
constexpr const char *kProgramTextProperty = "vlmProgramText";
constexpr const char *kProgramValueProperty = "vlmProgramValue";

} // namespace

int controlTag(const QObject *control)
{
    // A null control, or one never tagged, reads 0 because an invalid QVariant converts to 0.
    return control != nullptr ? control->property(kTagProperty).toInt() : 0;
}

void setControlTag(QObject *control, int tag)
{
    if (control != nullptr) {
        control->setProperty(kTagProperty, tag);
    }
}

void noteProgramText(QLineEdit *edit)
{
    if (edit != nullptr) {
        edit->setProperty(kProgramTextProperty, edit->text());
        // Clears any earlier exact value, so programValue cannot return a value that was written
        // with some other text.
        edit->setProperty(kProgramValueProperty, QVariant());
    }
}

void noteProgramValue(QLineEdit *edit, float value)
{
    if (edit != nullptr) {
        edit->setProperty(kProgramTextProperty, edit->text());
        edit->setProperty(kProgramValueProperty, value);
    }
}

void forgetProgramText(QLineEdit *edit)
{
    if (edit != nullptr) {
        edit->setProperty(kProgramTextProperty, QVariant());
        edit->setProperty(kProgramValueProperty, QVariant());
    }
}

bool isProgramText(const QLineEdit *edit)
{
    if (edit == nullptr) {
        return false;
    }
    const QVariant text = edit->property(kProgramTextProperty);
    // Until forgetProgramText is called, text the user types that equals the recorded text counts
    // as the program's.
    return text.isValid() && text.toString() == edit->text();
}

bool programValue(const QLineEdit *edit, float &value)
{
    if (!isProgramText(edit)) {
        return false;
    }
    const QVariant stored = edit->property(kProgramValueProperty);
    if (!stored.isValid()) {
        return false;
    }
    value = stored.toFloat();
    return true;
}

KvsLineEditPrm::KvsLineEditPrm(QLineEdit *edit) : m_edit(edit) {}

QString KvsLineEditPrm::text() const
{
    return m_edit != nullptr ? m_edit->text() : QString();
}

void KvsLineEditPrm::setText(const QString &text)
{
    if (m_edit != nullptr) {
        m_edit->setText(text);
        // Recorded after setText, so the noted text is what the edit really holds.
        noteProgramText(m_edit);
    }
}

int KvsLineEditPrm::tag() const
{
    return controlTag(m_edit);
}

void KvsLineEditPrm::setTag(int tag)
{
    setControlTag(m_edit, tag);
}

bool KvsLineEditPrm::showAsLabel()
{
    return MakeEditLookLikeLabel(m_edit);
}

void KvsLineEditPrm::moveDown(int /*pixels*/) {}

KvsWidgetPrmEditOwner::KvsWidgetPrmEditOwner(QWidget *root) : m_root(root) {}

KvsWidgetPrmEditOwner::~KvsWidgetPrmEditOwner() = default;

IKvsPrmEdit *KvsWidgetPrmEditOwner::findEdit(const QString &name)
{
    if (m_root == nullptr || name.isEmpty()) {
        return nullptr;
    }
    auto found = m_edits.find(name);
    // A cached wrapper whose edit was destroyed is not returned: the search runs again and a new
    // wrapper replaces it.
    if (found != m_edits.end() && found->second->edit() != nullptr) {
        return found->second.get();
    }
    auto *edit = findNamedChild<QLineEdit>(m_root, name);
    if (edit == nullptr) {
        return nullptr;
    }
    auto wrapper = std::make_unique<KvsLineEditPrm>(edit);
    IKvsPrmEdit *result = wrapper.get();
    m_edits[name] = std::move(wrapper);
    return result;
}

struct KvsDetachedPrmEditOwner::Detached
{
    QLineEdit edit;
    // Declared after edit, so the edit exists when prm is built and outlives prm on destruction.
    KvsLineEditPrm prm{&edit};
};

KvsDetachedPrmEditOwner::KvsDetachedPrmEditOwner() = default;

KvsDetachedPrmEditOwner::~KvsDetachedPrmEditOwner() = default;

IKvsPrmEdit *KvsDetachedPrmEditOwner::findEdit(const QString &name)
{
    if (name.isEmpty()) {
        return nullptr;
    }
    // operator[] adds an empty slot on first use, so each name gets one edit and later calls
    // return the same wrapper.
    auto &slot = m_edits[name];
    if (!slot) {
        slot = std::make_unique<Detached>();
        slot->edit.setObjectName(name);
    }
    return &slot->prm;
}
