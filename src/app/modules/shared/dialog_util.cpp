/*
 * Each show function builds the state object of one dialog or sheet view and hands it to open.
 * open places the view as a navigator entry and passes the state as its "handle" property.
 * Ownership of the state moves to open: it deletes the state when no entry results, and otherwise
 * attaches it to the new entry. The date pickers take their bounds from the current time at the
 * moment of the call.
 */
#include "dialog_util.h"

#include "app/data/models/task_model.h"
#include "app/widgets/dialogs/common_sheet_state.h"
#include "app/widgets/dialogs/map_sheet_state.h"
#include "app/widgets/dialogs/power_waiting_state.h"
#include "app/widgets/reassign_reason_pick.h"
#include "app/widgets/square_select_item.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcDialog, "station.dialog")

int DialogUtil::open(Navigator *navigator, Navigator::Kind kind, const QString &view, DialogHandle *handle)
{
    // A missing navigator is answered like a refused open: the handle is deleted so it does not
    // leak, and 0 is returned.
    if (!navigator) {
        qCWarning(lcDialog) << "no navigator to open" << view;
        delete handle;
        return 0;
    }
    const int id = navigator->open(kind, view, {{u"handle"_s, QVariant::fromValue<QObject *>(handle)}});
    // The navigator returned 0, so no entry exists to own the handle.
    if (!id) {
        delete handle;
        return 0;
    }
    // The handle learns its entry only after it exists, so it can later remove that entry itself.
    handle->attach(navigator, id);
    return id;
}

int DialogUtil::showDialog(Navigator *navigator, const QString &title, Options options)
{
    return open(navigator, Navigator::Kind::Dialog, u"ConfirmDialog"_s,
                new ConfirmDialogState(title, std::move(options)));
}

int DialogUtil::showCommonSheet(Navigator *navigator, const QStringList &texts,
                                std::function<void(int)> onTap)
{
    return open(navigator, Navigator::Kind::Sheet, u"CommonSheet"_s,
                new CommonSheetState(texts, std::move(onTap)));
}

int DialogUtil::showMapSheetWith(Navigator *navigator, std::function<void(MapType)> onPick)
{
    return open(navigator, Navigator::Kind::Sheet, u"MapSheet"_s, new MapSheetState(std::move(onPick)));
}

int DialogUtil::showPowerWaiting(Navigator *navigator, VehicleStatus before)
{
    return open(navigator, Navigator::Kind::Sheet, u"PowerWaitingSheet"_s, new PowerWaitingState(before));
}

int DialogUtil::showDateSelect(Navigator *navigator, DatePickerState::RangeCallback onRangeConfirm,
                               std::optional<QDateTime> start, std::optional<QDateTime> end)
{
    // The range calendar sets no minDay or maxDay here; the state gets the current time as its
    // reference day.
    DatePickerState::Config config;
    config.isRange = true;
    config.startDay = std::move(start);
    config.endDay = std::move(end);
    config.onRangeConfirm = std::move(onRangeConfirm);
    return open(navigator, Navigator::Kind::Sheet, u"DatePickerView"_s,
                new DatePickerState(std::move(config), QDateTime::currentDateTime()));
}

int DialogUtil::showDateSelectOne(Navigator *navigator, std::optional<QDateTime> day,
                                  DatePickerState::DayCallback onDayConfirm)
{
    // The clock is read once, so both bounds and the state's own reference day come from the same
    // instant.
    const QDateTime now = QDateTime::currentDateTime();
    DatePickerState::Config config;
    config.isRange = false;
    config.minDay = now.addSecs(-DatePickerState::lookBackSeconds);
    config.maxDay = now.addSecs(DatePickerState::lookAheadSeconds);
    config.startDay = std::move(day);
    config.onDayConfirm = std::move(onDayConfirm);
    return open(navigator, Navigator::Kind::Sheet, u"DatePickerView"_s,
                new DatePickerState(std::move(config), now));
}

int DialogUtil::showReassign(Navigator *navigator,
                             std::function<void(const AbnormalType &, const QString &)> onReasonConfirm,
                             const TaskModel &task, const QString &targetName)
{
    // A task without a title shows an empty title on the sheet.
    return open(
        navigator, Navigator::Kind::Sheet, u"ReassignReasonPick"_s,
        new ReassignReasonPickState(std::move(onReasonConfirm), task.title.value_or(QString()), targetName));
}

int DialogUtil::showSelectPeople(Navigator *navigator, SelectPeoplePopupViewState::Callback onPeopleConfirm,
                                 SelectPeoplePopupViewState::CandidateSource candidates,
                                 const QList<qint64> &selectedIds)
{
    return open(
        navigator, Navigator::Kind::Sheet, u"SelectPeoplePopupView"_s,
        new SelectPeoplePopupViewState(std::move(onPeopleConfirm), std::move(candidates), selectedIds));
}

int DialogUtil::showSelectPeople(Navigator *navigator, SelectPeoplePopupViewState::Callback onPeopleConfirm,
                                 const QList<Butlers> &candidates, const QList<qint64> &selectedIds)
{
    // The lambda holds its own copy of the list, so the source stays callable for as long as the
    // sheet reads it.
    return showSelectPeople(
        navigator, std::move(onPeopleConfirm), [candidates] { return candidates; }, selectedIds);
}

DialogUtil::ContentWidget DialogUtil::squareSelect(const QString &labelText,
                                                   std::function<void(bool)> onToggle)
{
    auto *state = new SquareSelectWidgetState;
    state->setLabelText(labelText);
    state->setOnToggle(std::move(onToggle));
    // The view name and its state, passed as "model", are returned for the confirm dialog to show
    // as its message.
    return {u"SquareSelectWidget"_s, {{u"model"_s, QVariant::fromValue<QObject *>(state)}}};
}
