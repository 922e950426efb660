#pragma once

#include "app/tmainform.h"
#include "data/masterdatastore.h"
#include "data/orbadatabase.h"
#include "dialogs/tconfirmform.h"
#include "dispatch/dispatchsettings.h"
#include "recordingmessageservice.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

// A main window's working folder and program folder, both empty until a test
// fills them, and a recording message service for what the window would show.
class MainFormFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_working.isValid() && m_program.isValid());
        m_paths = { m_working.path(), m_program.path() };
    }
    // Copies a file into the working folder under the given name.
    void copyIn(const QString &source, const QString &name)
    {
        ASSERT_TRUE(QFile::copy(source, QDir(m_working.path()).filePath(name))) << source.toStdString();
    }
    // Copies a shipped data file into the working folder, as a real start finds it.
    void copyData(const QString &name) { copyIn(QDir(QStringLiteral(ORBA_DATA_DIR)).filePath(name), name); }
    // The catalog, the menu and the field definitions a real start finds.
    void copyShippedData()
    {
        for (const char *name : { "Catalog.XML", "Orba-rovari.XML", "datafields.xml" })
            copyData(QLatin1String(name));
    }
    // What a working start finds: the shipped data and an optician's master data.
    void prepareWorkingStart()
    {
        copyShippedData();
        ClientData client;
        client.clientName = QStringLiteral("Augenoptik Weiß");
        client.clientId = QStringLiteral("K-1");
        saveClient(client);
    }
    // The optician's master data in the program folder's database, before the window opens it.
    void saveClient(const ClientData &client)
    {
        OrbaDatabase db;
        ASSERT_TRUE(db.open(QDir(m_program.path()).filePath(QStringLiteral("OrbA.db"))));
        ASSERT_TRUE(db.masterData().saveClient(client));
    }

    // Readies the window's online order: the relay counts as running (the test program's
    // own name stands for it) and every terms box is accepted. The counter says how many
    // terms boxes have been shown.
    static std::shared_ptr<int> readyOnlineOrder(TMainForm &form, DispatchSettings settings = {})
    {
        settings.relayProgram = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        form.setDispatchSettings(settings);
        auto termsShown = std::make_shared<int>(0);
        form.setDialogRunner([termsShown](QDialog &dialog) {
            if (auto *terms = qobject_cast<TConFirmForm *>(&dialog)) {
                ++*termsShown;
                terms->ConfirmCheckbox()->setChecked(true);
            }
            return 0;
        });
        return termsShown;
    }

    QTemporaryDir m_working;
    QTemporaryDir m_program;
    MainFormPaths m_paths;
    RecordingMessageService m_messages;
};
