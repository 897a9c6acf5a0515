/*
 * Holds the behaviour every model's parameter set shares. It walks the model's static item table,
 * opens the editor a row's kind calls for, and tracks items whose device replies were unreadable.
 * It also saves and loads the configuration file's "SETTING" section. Saving builds the file in an
 * in-memory ini and refuses a set with unreadable items. It then checks that a fresh set of the
 * same model code loads that ini before writing. Loading first does a trial load on a clone, then
 * loads this set. Models supply values, texts and device exchanges through the pure virtuals.
 */
#include "model/par_base.h"

#include "model/device_type.h"
#include "platform/ini_file.h"
#include "text/private_exception.h"
#include "text/resource_database.h"
#include "text/text_format.h"

#include <algorithm>

namespace {

constexpr std::string_view kSettingSection = "SETTING";
// Lists end at the first empty entry; this bounds a language file that never ends one.
constexpr int kMaxListEntries = 1000;

// A single process-wide hook shared by all sets. It stays null until SetTableDialogHook installs
// one.
ITableDialogHook* g_pTableDialogHook = nullptr;

bool IsTerminator(const PAR_ITEM& row) { return row.strCaptionKey.empty(); }

void OpenChoiceEditor(const CParBase& set, int id, CParEdit& edit, IParEditors& editors)
{
    // When no entry equals the shown text (an unreadable item's unknown mark, for instance), entry
    // 0 stays selected. An empty list gives -1.
    const std::vector<std::string> entries = ListEntryTexts(set, id);
    int selected = entries.empty() ? -1 : 0;
    const std::string current = set.ShownValue(id);
    // Later equal entries overwrite earlier ones, so the last match is selected.
    for (int i = 0; i < static_cast<int>(entries.size()); ++i)
        if (entries[static_cast<std::size_t>(i)] == current)
            selected = i;

    // The drop-down's frame is wider and its edit part taller than the cell.
    edit.CellRect.left -= 2;
    edit.CellRect.right += 2;
    edit.CellRect.top -= 4;
    // The widened rectangle is written into the caller's edit, not into a copy.
    editors.OpenChoiceEditor(edit.CellRect, entries, selected);
}

} // namespace

std::vector<std::string> ListEntryTexts(const CParBase& set, int id)
{
    std::vector<std::string> entries;
    // The list ends at the first empty text or after kMaxListEntries. With the base FormatValue,
    // which returns "", the list is empty.
    for (int i = 0; i < kMaxListEntries; ++i) {
        std::string text = set.FormatValue(id, i, false);
        if (text.empty())
            break;
        entries.push_back(std::move(text));
    }
    return entries;
}

std::string ItemKey(int id)
{
    // For example, id 61003 gives "P61003".
    return "P" + std::to_string(id);
}

CParBase::CParBase(const PAR_ITEM* pItems, std::string modelCode)
    : m_pItems(pItems), m_strModelCode(std::move(modelCode))
{
}

std::string CParBase::GetEditText(int) const
{
    return {};
}

std::string CParBase::FormatValue(int, int, bool) const
{
    return {};
}

void CParBase::BeginEdit(int id, CParEdit& edit, char32_t firstChar) const
{
    IParEditors* pEditors = edit.Editors();
    // Without editors installed, no editor opens.
    if (pEditors == nullptr)
        return;
    // Heading and read-only rows fall to the default case and open nothing.
    switch (GetEditKind(id)) {
    case PAR_KIND_TEXT:
        pEditors->OpenTextEditor(edit.CellRect, GetEditText(id), firstChar);
        break;
    case PAR_KIND_LIST:
        OpenChoiceEditor(*this, id, edit, *pEditors);
        break;
    default:
        break;
    }
}

bool CParBase::IsGroupCommandEnabled(int, int) const
{
    return true;
}

CItemLoadFailure::CItemLoadFailure(int id, std::string message) : CPrivateException(std::move(message)), m_nId(id) {}

void CParBase::SaveToFile(const std::string& path) const
{
    // Only the first unreadable item, in failure order, is named. The throw comes before any file
    // is written.
    if (!m_unreadableIds.empty()) {
        const int id = m_unreadableIds.front();
        throw CPrivateException(FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_READ_FAILED_ITEM"),
                                              {GetItemCaption(id), ItemKey(id)}));
    }
    CIniFile ini;
    SaveToIni(ini);
    // The check runs after the ini is built and before Save, so a set that would not reopen never
    // reaches the disk.
    CheckReopens(ini);
    ini.Save(path);
}

std::string CParBase::FileText() const
{
    CIniFile ini;
    SaveToIni(ini);
    return ini.ToText();
}

void CParBase::CheckReopens(const CIniFile& ini) const
{
    // Opening loads into a new set, so the check does too: a load's checks depend on the
    // values a set held before.
    CDeviceType registry;
    // The registry is local, so this prototype is discarded when the check returns. Only a clone
    // of it is loaded.
    const CParBase* pPrototype = registry.PrototypeForModelCode(m_strModelCode);
    // For a model code the registry does not know, the check is skipped and the save proceeds.
    if (pPrototype == nullptr)
        return;
    try {
        pPrototype->Clone()->LoadFromIni(ini);
    } catch (const CItemLoadFailure& failure) {
        const int id = failure.m_nId;
        throw CPrivateException(FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_UNSAVABLE_ITEM"),
                                              {GetItemCaption(id), ItemKey(id), GetValueText(id), failure.Message()}));
    } catch (const CPrivateException& error) {
        throw CPrivateException(
            FormatInserts(g_pResourceDatabase->GetMessageText("IDS_MSG_SAVE_UNLOADABLE"), {error.Message()}));
    }
}

void CParBase::LoadFromFile(const std::string& path)
{
    const CIniFile ini = CIniFile::Load(path);
    // A trial load on a copy finds any failure first; the same load on this set then
    // succeeds in the same way, so the set changes only as a whole.
    Clone()->LoadFromIni(ini);
    // Both loads use the same ini read once at the top.
    LoadFromIni(ini);
}

bool CParBase::IsUnreadable(int id) const
{
    return std::find(m_unreadableIds.begin(), m_unreadableIds.end(), id) != m_unreadableIds.end();
}

std::string CParBase::ShownValue(int id) const
{
    // An unreadable item shows the "STATUS" section's unknown text instead of a formatted stale
    // value.
    if (IsUnreadable(id))
        return g_pResourceDatabase->GetParameterText("STATUS", "IDS_STATUS_UNKNOWN");
    return FormatValue(id, GetValue(id), true);
}

void CParBase::NoteRead(int id, bool readable)
{
    const auto found = std::find(m_unreadableIds.begin(), m_unreadableIds.end(), id);
    // Each id is listed at most once. A success removes it, and a repeated failure keeps its first
    // position.
    if (readable && found != m_unreadableIds.end())
        m_unreadableIds.erase(found);
    else if (!readable && found == m_unreadableIds.end())
        m_unreadableIds.push_back(id);
}

int CParBase::GetLivePercent(int) const
{
    // The base has no live rows.
    return PAR_VALUE_UNKNOWN;
}

int CParBase::GetStatus(int channel) const
{
    // Any channel other than 0 or 1 gives 0 instead of indexing past m_nStatus.
    return (channel == 0 || channel == 1) ? m_nStatus[static_cast<std::size_t>(channel)] : 0;
}

bool CParBase::GetInputCalibLimits(int, int&, int&, int&) const
{
    return false;
}

bool CParBase::GetOutputCalibLimits(int, int&, int&, int&) const
{
    return false;
}

int CParBase::GetInputDecimals(int) const
{
    return 2;
}

int CParBase::GetOutputDecimals() const
{
    return 3;
}

int CParBase::GetTemperatureUnit(int) const
{
    return 0;
}

int CParBase::FindRow(int id) const
{
    // This relies on the table ending in a terminator row, and returns -1 when the id is absent.
    for (int row = 0; !IsTerminator(m_pItems[row]); ++row)
        if (m_pItems[row].nId == id)
            return row;
    return -1;
}

int CParBase::CountGroupRows(int group) const
{
    int row = 0;
    // This skips to the group's first row and counts only that contiguous run. For groups 0,0,1,1
    // and group 1, it skips two rows and counts two.
    while (!IsTerminator(m_pItems[row]) && m_pItems[row].nGroup != group)
        ++row;
    int count = 0;
    for (; !IsTerminator(m_pItems[row]) && m_pItems[row].nGroup == group; ++row)
        ++count;
    return count;
}

int CParBase::RowId(int group, int n) const
{
    // Because a valid n means the group has rows, the search below finds the group without
    // checking for the terminator.
    if (n < 0 || n >= CountGroupRows(group))
        return -1;
    int row = 0;
    while (m_pItems[row].nGroup != group)
        ++row;
    // Like CountGroupRows, this assumes the group's rows are contiguous.
    return m_pItems[row + n].nId;
}

std::string CParBase::TableCaption(int id) const
{
    const int row = FindRow(id);
    // An id without a row has an empty caption.
    if (row < 0)
        return {};
    return g_pResourceDatabase->GetParameterText("PARAMETER", m_pItems[row].strCaptionKey);
}

int CParBase::RowKind(int id) const
{
    const int row = FindRow(id);
    // Ids without a row are treated as headings.
    return row < 0 ? PAR_KIND_HEADING : m_pItems[row].nKind;
}

void CParBase::SaveItem(CIniFile& ini, int id) const
{
    ini.SetString(kSettingSection, ItemKey(id), GetValueText(id));
}

void CParBase::LoadItem(const CIniFile& ini, int id)
{
    const auto text = ini.Find(kSettingSection, ItemKey(id));
    if (!text)
        ThrowMessage("IDS_MSG_LOAD_PAR_DIF_MODEL");
    try {
        SetValueText(id, *text, true);
    } catch (const CItemLoadFailure&) {
        throw;
    } catch (const CPrivateException& error) {
        throw CItemLoadFailure(id, error.m_strMessage);
    }
}

void CParBase::SaveToIni(CIniFile& ini) const
{
    ForEachSavedItem([&](int id) { SaveItem(ini, id); });
}

void CParBase::LoadFromIni(const CIniFile& ini)
{
    // The load stops at the first failing item, with earlier items already set. That is why
    // LoadFromFile loads a clone first.
    ForEachSavedItem([&](int id) { LoadItem(ini, id); });
}

void CParBase::SetTableDialogHook(ITableDialogHook* pHook)
{
    g_pTableDialogHook = pHook;
}

ITableDialogHook* CParBase::TableDialogHook()
{
    return g_pTableDialogHook;
}
