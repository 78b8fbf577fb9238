#pragma once
// A preferences store on a file of its own in a temporary folder.
#include "foundation/tqXMLPrefs.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class PrefsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mFolder.isValid());
        prefs = std::make_unique<tqXMLPrefs>(mFolder.path(), QString(), QStringLiteral("model-test"));
    }

    // A store that reads what the first one wrote to its file.
    std::unique_ptr<tqXMLPrefs> reopened()
    {
        EXPECT_TRUE(prefs->savePrefsOK());
        return std::make_unique<tqXMLPrefs>(mFolder.path(), QString(), QStringLiteral("model-test"));
    }

    QTemporaryDir mFolder;
    std::unique_ptr<tqXMLPrefs> prefs;
};
