#pragma once

#include "model/par_edit.h"
#include "text/private_exception.h"

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CCommInterface;
class CIniFile;

// One row of a model's item table. A record with an empty caption key ends the table.
struct PAR_ITEM {
    int nGroup;
    int nId;
    std::string_view strCaptionKey;
    int nKind;
};

enum ParKind { PAR_KIND_HEADING = 0, PAR_KIND_READ_ONLY = 1, PAR_KIND_TEXT = 2, PAR_KIND_LIST = 3 };

enum ParGroup {
    PAR_GROUP_CHANNEL1 = 0,
    PAR_GROUP_CHANNEL2 = 1,
    PAR_GROUP_DISPLAY = 2,
    PAR_GROUP_TABLE1 = 3,
    PAR_GROUP_TABLE2 = 4,
    PAR_GROUP_DEVICE_INFO = 10,
};

// A live value or status word whose reply could not be read: shown as unknown, never as a number.
constexpr int PAR_VALUE_UNKNOWN = std::numeric_limits<int>::min();

// Ids from here on are heading rows, which carry no value.
constexpr int PAR_FIRST_HEADING_ID = 65000;

// A row of a configuration file that does not load; the message is the loader's own.
class CItemLoadFailure : public CPrivateException {
public:
    CItemLoadFailure(int id, std::string message);
    int m_nId;
};

// The linearisation table dialog. The GUI installs one; without it the table command does nothing.
class ITableDialogHook {
public:
    virtual ~ITableDialogHook() = default;
    // Shows the points (fixed-point units) modally under pParent, an opaque window handle.
    // True when the user confirmed; x and y then hold the dialog's table.
    virtual bool EditTable(void* pParent, std::vector<double>& x, std::vector<double>& y) = 0;
};

// All settings of one conditioner model behind one interface. Sets are created by the
// device-type registry and copied with Clone.
class CParBase {
public:
    virtual ~CParBase() = default;

    virtual std::unique_ptr<CParBase> Clone() const = 0;
    virtual int GetItemCount(int group) const = 0;
    virtual std::string GetItemCaption(int id) const = 0;
    virtual std::string GetEditText(int id) const;
    virtual std::string FormatValue(int id, int value, bool withUnit) const;
    virtual std::string GetValueText(int id) const = 0;
    virtual int GetValue(int id) const = 0;
    // The percent of its range that a live input or output row (60000 … 60003) shows beside its
    // value; PAR_VALUE_UNKNOWN when unread and for every other row.
    virtual int GetLivePercent(int id) const;
    virtual void ApplyEdit(int id, const CParEdit& edit) = 0;
    virtual void SetValue(int id, int value, bool check) = 0;
    virtual void SetValueText(int id, const std::string& text, bool check) = 0;
    virtual int GetItemId(int group, int index) const = 0;
    virtual int GetEditKind(int id) const = 0;
    virtual void BeginEdit(int id, CParEdit& edit, char32_t firstChar) const;
    virtual std::string GetUnitText(int channel) const = 0;
    virtual std::string GetInputUnitText(int channel) const = 0;
    virtual std::string GetOutputUnitText(int channel) const = 0;
    virtual void WriteItemToDevice(CCommInterface& comm, int id, bool modeGuard) = 0;
    virtual void ReadItemFromDevice(CCommInterface& comm, int id) = 0;
    virtual void WriteToDevice(CCommInterface& comm, int part) = 0;
    virtual void ReadFromDevice(CCommInterface& comm, int part) = 0;
    virtual int GetProgress() const = 0;
    virtual void ResetProgress() = 0;
    virtual std::string GetGroupCommandText(int group, int index) const = 0;
    virtual void RunGroupCommand(void* pParent, int group, int index) = 0;
    virtual bool IsGroupCommandEnabled(int group, int index) const;
    // Builds the whole file in memory, then writes it once (atomically). A set whose file would
    // not open again, or that holds an unreadable item, is refused, naming the item that would
    // not load where one does; nothing is written.
    virtual void SaveToFile(const std::string& path) const;
    // The text SaveToFile writes: two sets with equal texts save equal files.
    std::string FileText() const;
    // Reads the file once; on any failure the set is left unchanged.
    virtual void LoadFromFile(const std::string& path);
    virtual int GetStatus(int channel) const;
    virtual void GetAdjustLimits(int channel, int& zeroMin, int& zeroMax, int& spanMin, int& spanMax) const = 0;
    virtual void CheckLoopTestValue(int value, int channel) const = 0;
    virtual bool GetInputCalibLimits(int channel, int& low, int& high, int& minSpan) const;
    virtual bool GetOutputCalibLimits(int channel, int& low, int& high, int& minSpan) const;
    virtual int GetInputDecimals(int channel) const;
    virtual int GetOutputDecimals() const;
    virtual int GetTemperatureUnit(int channel) const;

    // Table navigation over the model's item table.
    int FindRow(int id) const;
    int CountGroupRows(int group) const;
    int RowId(int group, int n) const;
    std::string TableCaption(int id) const;

    // One "P<id>" key of the configuration file held in memory.
    void SaveItem(CIniFile& ini, int id) const;
    void LoadItem(const CIniFile& ini, int id);

    int DeviceId() const { return m_nDeviceId; }
    void SetDeviceId(int deviceId) { m_nDeviceId = deviceId; }
    bool IsDeviceBound() const { return m_bDeviceBound; }
    void SetDeviceBound(bool deviceBound) { m_bDeviceBound = deviceBound; }
    const std::string& ModelCode() const { return m_strModelCode; }
    const PAR_ITEM* Items() const { return m_pItems; }

    // A poll reads on past a reply that cannot be read ("abc" for a list, an empty reply, a
    // number beyond int): the item becomes unreadable until a later read of it succeeds, and
    // shows as unknown. Otherwise (a transfer) such a reply fails the read, naming the item.
    void SetMarkingUnreadable(bool marking) { m_bMarkUnreadable = marking; }
    bool IsMarkingUnreadable() const { return m_bMarkUnreadable; }
    // The unreadable items, in the order their replies failed.
    const std::vector<int>& UnreadableItems() const { return m_unreadableIds; }
    bool IsUnreadable(int id) const;
    // The value as a list shows it (FormatValue with its unit), or the unknown mark.
    std::string ShownValue(int id) const;

    static void SetTableDialogHook(ITableDialogHook* pHook);
    static ITableDialogHook* TableDialogHook();

protected:
    CParBase(const PAR_ITEM* pItems, std::string modelCode);
    CParBase(const CParBase&) = default;
    CParBase& operator=(const CParBase&) = default;

    // Every saved row, groups 0, 1, 2 … up to the first group without rows.
    virtual void SaveToIni(CIniFile& ini) const;
    // Throws unless a new set of this model loads ini: "IDS_MSG_UNSAVABLE_ITEM" naming the item
    // that does not load (values read from a device may be ones the model cannot hold), else
    // "IDS_MSG_SAVE_UNLOADABLE" with the load's message.
    void CheckReopens(const CIniFile& ini) const;
    // The base loads every saved row in order, without a model check. Models with their own
    // check or load order override this rather than LoadFromFile, which keeps loads all-or-nothing.
    virtual void LoadFromIni(const CIniFile& ini);
    // Calls visit(id) for every row that the configuration file holds, in file order.
    template <typename Visit>
    void ForEachSavedItem(Visit visit) const
    {
        for (int group = 0; GetItemCount(group) > 0; ++group)
            for (int index = 0; index < GetItemCount(group); ++index)
                visit(GetItemId(group, index));
    }
    // The kind of the id's table row, 0 for ids without a row.
    int RowKind(int id) const;
    // Records the outcome of reading item id from the device.
    void NoteRead(int id, bool readable);

    int m_nDeviceId = 0;
    std::array<int, 2> m_nStatus{};
    const PAR_ITEM* m_pItems;  // static, not owned
    bool m_bDeviceBound = false;
    bool m_bMarkUnreadable = false;
    std::vector<int> m_unreadableIds;
    std::string m_strModelCode;
};

// The configuration file's item keys: "P" and the decimal id.
std::string ItemKey(int id);

// The entries a list setting offers, in value order (value i shows entry i), as its
// drop-down shows them.
std::vector<std::string> ListEntryTexts(const CParBase& set, int id);
