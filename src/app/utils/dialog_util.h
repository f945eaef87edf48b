#pragma once

#include "app/widgets/dialogs/confirm_dialog_state.h"

#include <QString>
#include <QStringList>

#include <functional>

class DialogHandle;

// Opens the app's dialogs and sheets as entries of the navigator, over
// whatever is showing. Every operation returns at once with the new entry's id
// (0 when there is no navigator); the user's choice comes back only through the
// callbacks. Dismissing a sheet (a tap above it, a drag) calls no callback.
class DialogUtil
{
public:
    using Options = ConfirmDialogState::Options;
    using ContentWidget = ConfirmDialogState::ContentWidget;

    // The confirm dialog. Confirm closes it and starts onConfirm without waiting;
    // cancel runs onCancel when given (which then closes the dialog itself by the
    // returned id, if it wants it closed), else closes it.
    static int showDialog(const QString &title, Options options = {});

    // The action sheet: a tap on row i closes the sheet, then calls onTap(i).
    static int showCommonSheet(const QStringList &texts, std::function<void(int)> onTap);

    // A tick box with a label, as a confirm dialog's message; onToggle hears each new value.
    static ContentWidget squareSelect(const QString &labelText, std::function<void(bool)> onToggle);

private:
    static int open(bool sheet, const QString &view, DialogHandle *handle);
};
