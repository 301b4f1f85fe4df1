#pragma once

#include <QString>
#include <QWidget>

// Creates a control of type T as a child of `parent`, with `name` as its objectName; the
// window keeps the returned pointer in the member of the same name. Tests find controls by
// that name.
template <typename T, typename... Args> T* makeControl(QWidget* parent, const QString& name, Args&&... args)
{
    auto* control = new T(std::forward<Args>(args)..., parent);
    control->setObjectName(name);
    return control;
}

// The objectName of element `index` of a control array: "RAM_LOC_VAL(3)".
inline QString indexedName(const QString& base, int index)
{
    return base + u'(' + QString::number(index) + u')';
}
