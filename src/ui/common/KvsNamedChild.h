#pragma once

// Finding a control by its object name in a large window. QObject::findChild walks every
// descendant on each call; the editor and the setup window have thousands and look controls up by
// name hundreds of times while they are built and filled. These look-ups keep, per root, an index
// of the names made by one walk in findChild's own order, and check every answer before giving it.

#include <type_traits>

#include <QObject>
#include <QString>

// The object root->findChild<QObject *>(name) with that type would give (recursively): the first
// descendant, in findChild's order, with this name that is a `type`. A remembered object that was
// deleted, renamed or moved out from under root is never given; such a miss and a name that is not
// in the index walk the tree as findChild does. Only an object made under root after its index
// with a name an older descendant already has can hide behind that older one (names in a window
// are unique). For the GUI thread.
[[nodiscard]] QObject *findNamedChild(const QObject *root, const QString &name, const QMetaObject &type);

template <class T> [[nodiscard]] T *findNamedChild(const QObject *root, const QString &name)
{
    using Type = std::remove_cv_t<T>;
    static_assert(std::is_base_of_v<QObject, Type>, "a named child is a QObject");
    return static_cast<T *>(findNamedChild(root, name, Type::staticMetaObject));
}
