#pragma once
// The shell's reads and writes of the preferences store, safe when the store
// could not be created (each then keeps the built-in default).
#include <QString>
#include <QVariant>

namespace AppPrefStore {

bool exists();
bool has(const QString &key);
QVariant get(const QString &key);
void put(const QString &key, const QVariant &value);
// Writes the file; false (the store has told the user) when it could not.
bool saveOK();

}  // namespace AppPrefStore
