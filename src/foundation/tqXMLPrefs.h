#pragma once
// The preferences store: one dictionary of named values, read from the preferences
// file when the store is created and written back whole by savePrefsOK (at quit).
// Main thread only.
#include "foundation/tqXMLDictionary.h"

#include <QString>
#include <QVariant>
#include <cstdint>

class tqXMLPrefs {
public:
    static inline const QString kDefaultBaseName = QStringLiteral("Varnholt Systems Quorvel 4");

    // shared false: reads "<base>.plist" in the user's application data folder, and
    // when that copy cannot be loaded the older copy in the user's configuration
    // folder; always writes to the application data folder.
    // shared true: the machine-wide configuration folder, read and written.
    // A file that exists but cannot be opened throws std::runtime_error.
    explicit tqXMLPrefs(bool shared);
    tqXMLPrefs(const QString &baseName, bool shared);
    // Explicit folders (tests, tools): reads primaryFolder/<base>.plist, else
    // olderFolder/<base>.plist (when olderFolder is not empty); writes to primaryFolder.
    tqXMLPrefs(const QString &primaryFolder, const QString &olderFolder, const QString &baseName);

    // The value under the key, or an invalid QVariant when the key is absent.
    QVariant getPref(const QString &key) const;
    bool hasPref(const QString &key) const;
    // Memory only; reaches the disk with savePrefsOK.
    void putPref(const QString &key, const QVariant &value);
    // Stores the low 32 bits of the value as a signed 32-bit integer.
    void putIntegerPref(const QString &key, int64_t value);

    // Adds the file's values to the dictionary; false when there is no file or it
    // could not be read as a preferences file.
    bool loadPreferencesOK();
    // Writes the whole dictionary (replacing the file only once it is written whole).
    // On failure tells the user ("Could not save prefs") and returns false.
    bool savePrefsOK();

    QString prefsFile() const { return mPrefsFile; }
    const tqDictionary &prefsDict() const { return mPrefsDict; }

    // The folders the program uses.
    static QString userPrefsFolder();    // the application data folder
    static QString olderPrefsFolder();   // the user's configuration folder
    static QString sharedPrefsFolder();  // the machine-wide configuration folder

private:
    void makeMe(const QString &primaryFolder, const QString &olderFolder, const QString &baseName);

    tqDictionary mPrefsDict;
    QString mPrefsFile;
};
