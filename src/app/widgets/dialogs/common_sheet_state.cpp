#include "common_sheet_state.h"

CommonSheetState::CommonSheetState(const QStringList &texts, std::function<void(int)> onTap, QObject *parent)
    : DialogHandle(parent), m_texts(texts), m_onTap(std::move(onTap))
{}

void CommonSheetState::choose(int index)
{
    // A second tap while the sheet leaves finds it closed.
    if (index < 0 || index >= m_texts.size() || !isOpen())
        return;
    close();
    if (m_onTap)
        m_onTap(index);
}
