#pragma once
// The preferences store: one dictionary of named values, read from the preferences
// file when the store is created and written back whole by savePrefsOK (at quit).
// Main thread only.
#include "foundation/PrefsFileReading.h"
#include "foundation/tqXMLDictionary.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

class tqXMLPrefs {
public:
    static inline const QString kDefaultBaseName = QStringLiteral("Varnholt Systems Quorvel 4");

    // shared false: reads "<base>.plist" in the user's application data folder, and
    // when that copy cannot be loaded the older copy in the user's configuration
    // folder; always writes to the application data folder.
    // shared true: the machine-wide configuration folder, read and written.
    // What stands under the name and cannot be read as preferences is never written
    // over: a damaged or oversized file, or a link to anything but preferences, is
    // renamed aside ("<name>.damaged-<date>") and a new file is written at the next
    // save; a file that cannot be read at all (a folder, no permission) is left as it
    // is and the store does not save. tellWhatWasFound reports either.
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
    // Writes the whole dictionary (replacing the file only once it is written whole;
    // through a link only to the very file read as preferences). On failure returns
    // false and tells the user ("Could not save prefs" and why), once in the store's
    // life: a store that said at start that it cannot save says nothing more.
    bool savePrefsOK();

    // Logs what the store found when it was made and, where the user must hear of it
    // (a file kept aside, preferences that cannot be saved), tells them in one alert.
    // Once; called when the log is set up.
    void tellWhatWasFound();

    QString prefsFile() const { return mPrefsFile; }
    const tqDictionary &prefsDict() const { return mPrefsDict; }

    // The folders the program uses.
    static QString userPrefsFolder();    // the application data folder
    static QString olderPrefsFolder();   // the user's configuration folder
    static QString sharedPrefsFolder();  // the machine-wide configuration folder

private:
    void makeMe(const QString &primaryFolder, const QString &olderFolder, const QString &baseName);
    bool refuseSaving(const QString &explanation);

    tqDictionary mPrefsDict;
    QString mPrefsFile;
    // The file read as preferences under mPrefsFile's name: a link is written
    // through only while it still leads there.
    bool mReadLink = false;
    PrefsFileReading::FileId mReadId;
    // Why the store does not write, when it does not (empty: it does).
    QString mCannotSave;
    bool mToldSaveFailure = false;
    // What tellWhatWasFound reports.
    QStringList mFindings;
    QString mNoticeMessage, mNoticeExplanation;
};
