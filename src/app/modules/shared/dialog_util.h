#pragma once

#include "app/data/models/abnormal_type.h"
#include "app/data/models/community.h"
#include "app/data/models/vehicle_model.h"
#include "app/navigation/navigator.h"
#include "app/utils/map_type.h"
#include "app/widgets/date_picker_view.h"
#include "app/widgets/dialogs/confirm_dialog_state.h"
#include "app/widgets/select_people_popup_view.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DialogHandle;
struct TaskModel;

// Opens the app's dialogs and sheets as entries of `navigator`, over
// whatever is showing. Every operation returns at once with the new entry's id
// (0 when there is no navigator), which is also how an opener closes what it
// opened; the user's choice comes back only through the callbacks. Dismissing
// a sheet (a tap above it, a drag) calls no callback.
class DialogUtil
{
public:
    using Options = ConfirmDialogState::Options;
    using ContentWidget = ConfirmDialogState::ContentWidget;

    // The confirm dialog. Confirm closes it and starts onConfirm without waiting;
    // cancel runs onCancel when given (which then closes the dialog itself by the
    // returned id, if it wants it closed), else closes it.
    static int showDialog(Navigator *navigator, const QString &title, Options options = {});

    // The action sheet: a tap on row i closes the sheet, then calls onTap(i).
    static int showCommonSheet(Navigator *navigator, const QStringList &texts,
                               std::function<void(int)> onTap);

    // The map-app sheet: a pick calls onPick and leaves the sheet open.
    static int showMapSheetWith(Navigator *navigator, std::function<void(MapType)> onPick);

    // The power-wait sheet for a vehicle that was in `before` when the user asked.
    // It never closes by itself: the opener removes the returned entry.
    static int showPowerWaiting(Navigator *navigator, VehicleStatus before);

    // The range calendar, from 90 days before now to now.
    static int showDateSelect(Navigator *navigator, DatePickerState::RangeCallback onRangeConfirm,
                              std::optional<QDateTime> start, std::optional<QDateTime> end = std::nullopt);
    // The single-day calendar, from 90 days before now to 6 days after.
    static int showDateSelectOne(Navigator *navigator, std::optional<QDateTime> day,
                                 DatePickerState::DayCallback onDayConfirm);

    // The reason sheet for giving `task` to `targetName`; confirm leaves it open.
    static int showReassign(Navigator *navigator,
                            std::function<void(const AbnormalType &, const QString &)> onReasonConfirm,
                            const TaskModel &task, const QString &targetName);

    // The people sheet. `candidates` is read again while the sheet is open (it
    // must stay callable until then); the plain list form offers a fixed list.
    static int showSelectPeople(Navigator *navigator, SelectPeoplePopupViewState::Callback onPeopleConfirm,
                                SelectPeoplePopupViewState::CandidateSource candidates,
                                const QList<qint64> &selectedIds);
    static int showSelectPeople(Navigator *navigator, SelectPeoplePopupViewState::Callback onPeopleConfirm,
                                const QList<Butlers> &candidates, const QList<qint64> &selectedIds);

    // A tick box with a label, as a confirm dialog's message; onToggle hears each new value.
    static ContentWidget squareSelect(const QString &labelText, std::function<void(bool)> onToggle);

    // Opens `handle`'s view as a dialog or sheet of `navigator`; the
    // handle then lives as long as the entry (it is deleted when there is none).
    static int open(Navigator *navigator, Navigator::Kind kind, const QString &view, DialogHandle *handle);
};
