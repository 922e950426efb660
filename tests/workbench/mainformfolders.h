#pragma once

#include "app/tmainform.h"
#include "recordingmessageservice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

    QTemporaryDir m_working;
    QTemporaryDir m_program;
    MainFormPaths m_paths;
    RecordingMessageService m_messages;
};
