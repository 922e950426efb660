// The second workbench of the database tests: one OrbaDatabase in a process of its own, driven
// line by line from the test (secondworkbench.h says how).
#include "data/orbadatabase.h"
#include "order/orderposition.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

#include <iostream>
#include <optional>
#include <string>

namespace {

QStringList fields(const std::string &line)
{
    return QString::fromStdString(line).split(u'\t');
}

void reply(const QString &answer)
{
    std::cout << QString(answer).replace(u'\n', u' ').toStdString() << std::endl;
}

void result(bool done, const OrbaDatabase &db, const QString &value = {})
{
    if (!done)
        reply(QStringLiteral("failed\t") + db.errorText());
    else
        reply(value.isNull() ? QStringLiteral("ok") : QStringLiteral("ok\t") + value);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    OrbaDatabase db(QStringLiteral("second workbench"));
    std::optional<QSqlQuery> held;
    reply(QStringLiteral("ready"));
    for (std::string line; std::getline(std::cin, line);) {
        const QStringList f = fields(line);
        const QString &command = f.first();
        if (command == u"open") {
            result(db.open(f.value(1)), db);
        } else if (command == u"close") {
            held.reset();
            db.close();
            result(true, db);
        } else if (command == u"insert") {
            qint64 id = -1;
            const bool done
                = db.positions().insertOrderItem(OrderPosition(f.mid(2)), f.value(1), QString(), &id);
            result(done, db, QString::number(id));
        } else if (command == u"delete") {
            result(db.positions().deleteOrderItem(f.value(1).toLongLong()), db);
        } else if (command == u"text") {
            result(true, db, db.positions().orderItemText(f.value(1).toLongLong(), f.value(2)));
        } else if (command == u"exec" || command == u"hold") {
            QSqlQuery query(db.connection());
            const bool done = query.exec(f.value(1)) && (command == u"exec" || query.next());
            reply(done ? QStringLiteral("ok") : QStringLiteral("failed\t") + query.lastError().text());
            if (done && command == u"hold")
                held = std::move(query);
        } else if (command == u"release") {
            held.reset();
            result(true, db);
        } else {
            reply(QStringLiteral("failed\tunknown command ") + command);
        }
    }
    held.reset();
    db.close();
    return 0;
}
