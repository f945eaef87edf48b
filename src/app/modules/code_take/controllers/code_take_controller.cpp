/*
 * Turns digit keys from the page's pad into a six-digit code and posts it to the pickup or
 * packaging path that CodeScanController names. onInit picks the mode, keyboardClick edits the
 * digit list and sends once it is full, and dealWithCode builds the fields and shows the result
 * dialog. The m_sending guard is held from the post until its answer, and keyboardClick checks it
 * as well, so no second request starts while one runs.
 */
#include "app/modules/code_take/controllers/code_take_controller.h"

#include "app/modules/code_scan/controllers/code_scan_controller.h"
#include "app/modules/shared/dialog_util.h"
#include "app/utils/http_util.h"

#include <QPointer>

using namespace Qt::StringLiterals;

CodeTakeController::CodeTakeController(QObject *parent) : PageController(parent) {}

void CodeTakeController::onInit(const QVariantMap &arguments)
{
    // A missing or non-numeric modeIndex reads as 0, which is the pickup mode.
    m_modeIndex = arguments.value(u"modeIndex"_s).toInt();
    Q_EMIT modeIndexChanged();
}

QString CodeTakeController::title() const
{
    return u"手动输入/"_s + (m_modeIndex == 0 ? u"取货"_s : u"派单"_s);
}

void CodeTakeController::keyboardClick(int key)
{
    // Anything other than deleteKey or a single digit is dropped, for example 10 or -2.
    if (key != deleteKey && (key < 0 || key > 9))
        return;
    // Digits are only appended below six. With six already in, a digit key adds nothing but still
    // reaches the send check below, so the same code goes out again.
    if (m_digits.size() < codeLength && key != deleteKey) {
        m_digits.append(key);
        Q_EMIT digitsChanged();
    } else if (!m_digits.isEmpty() && key == deleteKey) {
        // Delete on an empty list changes nothing and emits nothing.
        m_digits.removeLast();
        Q_EMIT digitsChanged();
    }
    if (m_digits.size() != codeLength || m_sending.isBusy())
        return;
    QString code;
    // Each entry is one digit from 0 to 9, so [1,2,3,4,5,6] gives "123456".
    for (int digit : std::as_const(m_digits))
        code += QString::number(digit);
    dealWithCode(code);
}

void CodeTakeController::dealWithCode(const QString &code)
{
    const bool pickup = m_modeIndex == 0;
    QVariantMap fields{{u"serial"_s, code}};
    if (pickup)
        fields.insert(u"isScan"_s, false);
    // take fails while an earlier request still holds the guard, which keeps at most one post in
    // flight.
    if (!m_sending.take())
        return;
    HttpUtil(api()).post(QString::fromLatin1(pickup ? CodeScanController::takeOrderPath
                                                    : CodeScanController::packageOrderPath),
                         fields, this,
                         [this, pickup](const HttpUtil::Answer &answer) {
                             // The guard is released before the checks, so a failed answer still
                             // allows the next send.
                             m_sending.release();
                             if (!HttpUtil::succeeded(answer) || !navigator())
                                 return;
                             if (pickup) {
                                 // The dialog can outlive the page, so confirm goes through a weak
                                 // pointer and does nothing once the controller is gone.
                                 const QPointer<CodeTakeController> self(this);
                                 DialogUtil::showDialog(navigator(), u"提示"_s,
                                                        {.content = u"取货成功"_s,
                                                         .onConfirm =
                                                             [self] {
                                                                 // The dialog is gone already: this closes
                                                                 // the page.
                                                                 if (self)
                                                                     self->close();
                                                             },
                                                         .confirmBtnTitle = u"返回"_s,
                                                         .cancelBtnTitle = u"继续扫码"_s});
                                 return;
                             }
                             // Packaging shows the server's title with a single button that leaves
                             // the page open.
                             DialogUtil::showDialog(navigator(), u"扫码成功"_s,
                                                    {.content = answer->value(u"title"_s).toString(),
                                                     .confirmBtnTitle = u"确认并继续"_s,
                                                     .showCancel = false});
                         },
                         {.useLoading = true});
}
