#include "KvsNamedChild.h"

#include <QHash>
#include <QPointer>

namespace {

using NameIndex = QHash<QString, QPointer<QObject>>;

// One index per root that was asked, dropped when the root goes.
QHash<const QObject *, NameIndex> &indexes()
{
    static QHash<const QObject *, NameIndex> all;
    return all;
}

// findChild's order: a parent's direct children first, then each child's descendants in turn; the
// first object seen with a name keeps it.
void addDescendants(const QObject *parent, NameIndex &index)
{
    const QObjectList &children = parent->children();
    for (QObject *child : children) {
        const QString name = child->objectName();
        if (!name.isEmpty() && !index.contains(name)) {
            index.insert(name, child);
        }
    }
    for (QObject *child : children) {
        addDescendants(child, index);
    }
}

bool isDescendant(const QObject *object, const QObject *root)
{
    for (const QObject *parent = object->parent(); parent != nullptr; parent = parent->parent()) {
        if (parent == root) {
            return true;
        }
    }
    return false;
}

NameIndex &indexOf(const QObject *root)
{
    auto found = indexes().find(root);
    if (found == indexes().end()) {
        NameIndex index;
        addDescendants(root, index);
        found = indexes().insert(root, std::move(index));
        QObject::connect(root, &QObject::destroyed, [root] { indexes().remove(root); });
    }
    return *found;
}

} // namespace

QObject *findNamedChild(const QObject *root, const QString &name, const QMetaObject &type)
{
    if (root == nullptr) {
        return nullptr;
    }
    if (name.isEmpty()) {
        return qt_qFindChild_helper(root, name, type, Qt::FindChildrenRecursively);
    }
    NameIndex &index = indexOf(root);
    QObject *first = index.value(name);
    if (first == nullptr || first->objectName() != name || !isDescendant(first, root)) {
        // Not known, or gone stale: when the walk finds it, the window has changed since the
        // index was made, so the index is made again (a window builds its controls in bursts).
        first = qt_qFindChild_helper(root, name, QObject::staticMetaObject, Qt::FindChildrenRecursively);
        if (first == nullptr) {
            return nullptr;
        }
        index.clear();
        addDescendants(root, index);
    }
    if (type.cast(first) != nullptr) {
        return first;
    }
    // The first of that name is of another type: a later one may be of this type.
    return qt_qFindChild_helper(root, name, type, Qt::FindChildrenRecursively);
}
