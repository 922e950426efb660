/*
 * Defers a combo box's activation handler through a queued call, and drops further activations
 * until that call has run.
 */
#include "widgets/entrypicked.h"

#include <QComboBox>
#include <QMetaObject>

#include <memory>

void onEntryPicked(QComboBox *box, QObject *context, std::function<void(int index)> picked)
{
    // Shared by both lambdas; it stays alive as long as the connection or a pending call holds it.
    auto busy = std::make_shared<bool>(false);
    QObject::connect(box, &QComboBox::activated, context, [context, busy, picked](int index) {
        if (*busy)
            return;
        *busy = true;
        QMetaObject::invokeMethod(
            context,
            [busy, picked, index] {
                picked(index);
                *busy = false;
            },
            Qt::QueuedConnection);
    });
}
