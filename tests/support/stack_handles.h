#pragma once

#include "app/navigation/navigator.h"
#include "app/widgets/dialogs/confirm_dialog_state.h"

#include <QObject>
#include <QtTest>

// The handle (state object) of navigator entry `entryId` (0: the top entry) as a `T`, or null when
// there is no such entry or its handle is no `T`.
template<class T> T *handleOf(const Navigator &navigator, int entryId = 0)
{
    const Navigator::Entry *entry = entryId ? navigator.entry(entryId) : navigator.top();
    return entry ? qobject_cast<T *>(entry->arguments.value(QStringLiteral("handle")).value<QObject *>())
                 : nullptr;
}

// Answers the confirm dialog on top of the stack (fails the test when there is none).
inline void answerTopDialog(const Navigator &navigator, bool confirm)
{
    QCOMPARE(navigator.topPage(), QStringLiteral("ConfirmDialog"));
    auto *state = handleOf<ConfirmDialogState>(navigator);
    QVERIFY(state);
    confirm ? state->confirm() : state->cancel();
}
