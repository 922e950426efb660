#pragma once

#include <QString>
#include <QStringList>

#include <utility>

// One finished order position as it travels through the workbench: its lines
// "NAME=value" in the order in which they were made. The wizards and the catalog
// order page make it; the order list stores it, the prints fill their templates
// from it. A line splits at its first "="; names compare without regard to case.
class OrderPosition
{
public:
    OrderPosition() = default;
    explicit OrderPosition(QStringList lines)
        : m_lines(std::move(lines))
    { }

    void append(const QString &name, const QString &value) { m_lines.append(name + u'=' + value); }

    // The text form: every line as "NAME=value".
    const QStringList &lines() const { return m_lines; }
    bool isEmpty() const { return m_lines.isEmpty(); }

    // The value of the first line named name, and whether there is one.
    QString value(const QString &name) const;
    bool contains(const QString &name) const;

    // Name and value of one line; a line without "=" is all name.
    static std::pair<QString, QString> split(const QString &line);

    bool operator==(const OrderPosition &) const = default;

private:
    int indexOf(const QString &name) const;

    QStringList m_lines;
};
