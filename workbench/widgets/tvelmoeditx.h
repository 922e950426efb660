#pragma once

#include "widgets/tvelmoedit.h"

#include <QLabel>
#include <QPointer>

// The numeric edit with its caption label above it, as the catalog order page
// creates one per catalog parameter. Differs from TVelmoEdit in its default
// kind (deFloat), the texts it keeps for its owner, and an integer out of range
// that steps the text one back toward the range after outOfRange().
class TVELMOEditX : public TVelmoEdit
{
    Q_OBJECT
    Q_PROPERTY(QString DbId READ dbId WRITE setDbId)
    Q_PROPERTY(QString midpoint READ midpoint WRITE setMidpoint)

public:
    explicit TVELMOEditX(QWidget *parent = nullptr);
    ~TVELMOEditX() override;

    QString dbId() const { return m_dbId; }
    void setDbId(const QString &id) { m_dbId = id; }
    QString midpoint() const { return m_midpoint; }
    void setMidpoint(const QString &text) { m_midpoint = text; }

    // The caption label; a sibling that follows the edit's position and visibility.
    QLabel *editLabel() const { return m_label; }

protected:
    bool event(QEvent *event) override;
    void afterIntegerOutOfRange() override;

private:
    void placeLabel();

    QString m_dbId;
    QString m_midpoint;
    QPointer<QLabel> m_label;
};
