#pragma once

#include "model/par_base.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Limits and defaults of one input type (fixed point unless said).
struct CInputTypeRange {
    int nMin;
    int nMax;
    int nMinSpan;
    int nDefault0;
    int nDefault100;
    int nDecimals;   // decimals shown for the input values
    int nUnitEntry;  // entry of the "UNIT" list of parameter "PARAMETER"
};

// Limits and defaults of one output type.
struct COutputTypeRange {
    int nMin;
    int nMax;
    int nMinSpan;
    int nDefault0;
    int nDefault100;
    int nUnitEntry;
};

// A choice list of the language file: entries 0 … nCount - 1 of list strList of parameter strParameter.
struct CValueList {
    std::string_view strParameter;
    std::string_view strList;
    int nCount;
};

// An int that a worker thread counts up while the user-interface thread reads it; copies like an int.
class CProgressCounter {
public:
    CProgressCounter(int value = 0) : m_nValue(value) {}
    CProgressCounter(const CProgressCounter& other) : m_nValue(other.m_nValue.load()) {}
    CProgressCounter& operator=(const CProgressCounter& other)
    {
        m_nValue = other.m_nValue.load();
        return *this;
    }
    operator int() const { return m_nValue.load(); }
    CProgressCounter& operator+=(int steps)
    {
        m_nValue += steps;
        return *this;
    }
    CProgressCounter& operator++()
    {
        ++m_nValue;
        return *this;
    }

private:
    std::atomic<int> m_nValue;
};

constexpr int kTablePoints = 111;
// Rows of a linearisation group in lists and files: heading, on/off, size, then X and Y of every point.
constexpr int kTableGroupItems = 3 + 2 * kTablePoints;

// The DC-input parameter set, and the base of the other four models.
class CParTypeV : public CParBase {
public:
    CParTypeV();

    std::unique_ptr<CParBase> Clone() const override;
    int GetItemCount(int group) const override;
    std::string GetItemCaption(int id) const override;
    std::string GetEditText(int id) const override;
    std::string FormatValue(int id, int value, bool withUnit) const override;
    std::string GetValueText(int id) const override;
    int GetValue(int id) const override;
    int GetLivePercent(int id) const override;
    void ApplyEdit(int id, const CParEdit& edit) override;
    void SetValue(int id, int value, bool check) override;
    void SetValueText(int id, const std::string& text, bool check) override;
    int GetItemId(int group, int index) const override;
    int GetEditKind(int id) const override;
    std::string GetUnitText(int channel) const override;
    std::string GetInputUnitText(int channel) const override;
    std::string GetOutputUnitText(int channel) const override;
    void WriteItemToDevice(CCommInterface& comm, int id, bool modeGuard) override;
    void ReadItemFromDevice(CCommInterface& comm, int id) override;
    void WriteToDevice(CCommInterface& comm, int part) override;
    void ReadFromDevice(CCommInterface& comm, int part) override;
    int GetProgress() const override;
    void ResetProgress() override;
    std::string GetGroupCommandText(int group, int index) const override;
    void RunGroupCommand(void* pParent, int group, int index) override;
    bool IsGroupCommandEnabled(int group, int index) const override;
    void GetAdjustLimits(int channel, int& zeroMin, int& zeroMax, int& spanMin, int& spanMax) const override;
    void CheckLoopTestValue(int value, int channel) const override;
    bool GetInputCalibLimits(int channel, int& low, int& high, int& minSpan) const override;
    bool GetOutputCalibLimits(int channel, int& low, int& high, int& minSpan) const override;
    int GetInputDecimals(int channel) const override;

    // Number text of a value without unit.
    virtual std::string FormatNumber(int id, int value) const;

    // Writes the operating mode on item 1 of channel 1.
    void SetOperatingMode(CCommInterface& comm, int mode);
    // Runs sequence in the operating mode, then sets mode 0, also when the sequence fails (after
    // the download's settling pause); the sequence's failure (or one that the return to mode 0
    // overcame, such as an interruption) travels on. CModeNotLeft when mode 0 was never answered.
    void RunInOperatingMode(CCommInterface& comm, int mode, const std::function<void()>& sequence);

    // The status texts of the set bits, dominated bits left out, joined with ", ".
    static std::string StatusText(int bits);
    // A live value with that many decimals, or the unknown mark.
    static std::string LiveNumberText(int value, int decimals);

protected:
    // For the derived models: their item table, model code and input type limits.
    CParTypeV(const PAR_ITEM* pItems, std::string modelCode, std::span<const CInputTypeRange> inputTypes);

    void SaveToIni(CIniFile& ini) const override;
    void LoadFromIni(const CIniFile& ini) override;

    // Throws "IDS_MSG_LOAD_PAR_DIF_MODEL" unless the file's HEAD/MODEL is this model's code.
    void CheckModel(const CIniFile& ini) const;
    // Loads leadingIds first, then every saved row in order; before scale 0 % of a channel its
    // scale 100 % is raised to HighestInputScale, so that the file's scale 0 % is checked alone.
    void LoadInOrder(const CIniFile& ini, std::initializer_list<int> leadingIds);
    virtual int HighestInputScale(int channel) const;
    // The ids of the auxiliary zero terms, where the model has an input adjustment.
    std::vector<int> AuxiliaryZeroIds() const;

    // Throws "IDS_MSG_OVER_RANGE" with the caption and the bounds as value texts unless min ≤ value ≤ max.
    void CheckRange(int id, int value, long long min, long long max) const;
    // Throws "IDS_MSG_OVER_RANGE_LIST" unless value is an entry 0 … count - 1 of the item's list; the
    // message gives the entry numbers with the texts of the first and the last entry.
    void CheckListEntry(int id, int value, int count) const;
    // Limits of a pair of scales 0 % and 100 %.
    struct CScaleLimits {
        int nLow;
        int nHigh;
        int nMinSpan;
    };
    template <typename TypeRange>
    static CScaleLimits LimitsOf(const TypeRange& range)
    {
        return {range.nMin, range.nMax, range.nMinSpan};
    }
    // Scale 0 % runs from the low limit up to scale 100 % less the minimum span, scale 100 % from
    // scale 0 % plus that span up to the high limit; otherScale is the other scale of the pair.
    void CheckScale(int id, int value, bool isScale0, int otherScale, const CScaleLimits& limits) const;
    // The same for a loop-test output of the channel, with the bounds in percent at two decimals.
    void CheckLoopTestRange(int value, int channel, int min, int max) const;
    // A 64-bit intermediate result limited to the range of int.
    static int Saturate(std::int64_t value);

    // The limits of the channel's input or output type; an unknown type uses those of type 0.
    const CInputTypeRange& InputRange(int channel) const;
    const COutputTypeRange& OutputRange(int channel) const;
    bool IsKnownInputType(int channel) const;
    bool IsKnownOutputType(int channel) const;

    // Item ids are normalised to channel 1: channel and the channel-1 id.
    struct CItemRef {
        int nChannel;
        int nBase;
    };
    // How an item's value is stored, shown and parsed.
    enum class CValueForm { None, Integer, Fixed, UserUnit, DeviceInfo };
    static CItemRef Normalize(int id);
    // A channel, point or type as an array subscript.
    static std::size_t Index(int n) { return static_cast<std::size_t>(n); }
    static bool IsTableCell(int base);
    static int TablePoint(int base);  // 0-based point of a cell
    static bool IsTableY(int base);
    static std::optional<CValueList> ListOf(int base);
    // Entry value of the list; empty outside it, which is where choice editors stop.
    static std::string ListText(const CValueList& list, int value);
    // A number text with that many decimals as a fixed-point value; numbers beyond int saturate.
    static int ParseFixedValue(const std::string& text, int decimals, bool check);
    // A stored or file text of item id shown with that many decimals: every digit the line carries
    // is kept (more than four non-zero ones are refused, naming the item); a typed entry keeps
    // the item's usual decimals.
    int ParseStoredFixed(int id, const std::string& text, int decimals, bool check) const;
    // The item's caption, or its file key where it has no row.
    std::string NameOf(int id) const;
    static std::string UnitEntryText(int entry);
    static std::string WithUnit(const std::string& text, const std::string& unit);

    // Storage of the plain int items; null for items without one.
    int* IntSlot(int id);
    const int* IntSlot(int id) const;
    std::optional<int> FixedDecimals(const CItemRef& item) const;
    CValueForm FormOf(int id) const;
    std::string DeviceInfoText(int id) const;
    // From the status the device reported: the channel is switched off; its sensor is broken.
    bool IsChannelOff(int channel) const;
    bool HasBurnout(int channel) const;
    std::optional<std::string> UnitOf(const CItemRef& item) const;

    // ---- Device sequences: the hooks of the derived models ----
    // Whether a type write from the list is bracketed by operating mode 1.
    virtual bool GuardsTypeWrites() const { return true; }
    // An input scale as the device takes it (the temperature models send °C), and back.
    virtual int InputScaleToDevice(int channel, int value) const;
    virtual int InputScaleFromDevice(int channel, int deviceValue) const;
    // Transfer part 10, the device information. Per channel: live values and status, the input
    // type and input scales where the model has rows for them, the output type and output scales;
    // then the model texts. Models with further live values extend it.
    virtual void ReadDeviceInformation(CCommInterface& comm);
    // A full transfer covers parts 0 … 4 that have rows in this model.
    bool HasPart(int part) const;

    // ---- Device exchanges shared by the models' sequences ----
    // WriteItem (deviceItem, GetValueText (id)).
    void WriteStoredText(CCommInterface& comm, int deviceItem, int id);
    // SetValueText (id, ReadItem (deviceItem), false).
    void ReadStoredText(CCommInterface& comm, int deviceItem, int id);
    // SelectItem (deviceItem), then "D<prefix>" and the numbers separated by a blank.
    static void WriteNumbers(CCommInterface& comm, int deviceItem, std::initializer_list<long long> numbers,
                             std::string_view prefix = "");
    // SelectItem (deviceItem), then QueryNumbers.
    static std::vector<int> ReadNumbers(CCommInterface& comm, int deviceItem, std::size_t count,
                                        std::string_view query = "", std::size_t skip = 1);
    // Sends "D<query>" to the selected item; up to count numbers of the reply after its first skip characters.
    static std::vector<int> QueryNumbers(CCommInterface& comm, std::string_view query, std::size_t skip,
                                         std::size_t count);
    // A live value: ReadItem (deviceItem) as a whole number, PAR_VALUE_UNKNOWN when the reply
    // is anything else.
    static int ReadLiveNumber(CCommInterface& comm, int deviceItem);

    // numbers[index]; throws CUnreadableReply when the reply did not hold that number.
    static int NumberOf(const std::vector<int>& numbers, std::size_t index);
    // Stores numbers[index] / divisor in target; throws CUnreadableReply when the reply did not hold it.
    static void StoreNumber(const std::vector<int>& numbers, std::size_t index, int& target, int divisor = 1);
    // The same for the channel's scale 0 % (scale 0) or 100 % (scale 1) from a reply of item 12.
    void StoreInputScale(const std::vector<int>& numbers, int channel, int scale);
    void Step() { ++m_nProgressDone; }

    void CheckValue(const CItemRef& item, int id, int value, bool check) const;
    void ApplyInputTypeChange(int channel);
    void ApplyOutputTypeChange(int channel);
    void EditTable(void* pParent, int channel);

    static bool IsExchangedSetting(int base);
    void WriteSetting(CCommInterface& comm, const CItemRef& item, int id);
    void ReadSetting(CCommInterface& comm, const CItemRef& item, int id);
    // Runs a write of item id; a write the device refuses fails naming the item and its value.
    void WriteNamed(int id, const std::function<void()>& write) const;
    // Runs a read of the items ids (one exchange may carry several); a reply that cannot be read
    // fails naming the first, or, while marking unreadable items, marks them all (CParBase).
    void ReadNamed(std::initializer_list<int> ids, const std::function<void()>& read);
    void ReadNamed(int id, const std::function<void()>& read) { ReadNamed({id}, read); }
    // "IDS_MSG_READ_FAILED_ITEM" naming the item.
    std::string UnreadableMessage(int id) const;
    // A write that would send an unreadable item's value (a guess) is refused, naming it.
    void RefuseUnreadable(std::initializer_list<int> ids) const;
    void WritePart(CCommInterface& comm, int part);
    void ReadPart(CCommInterface& comm, int part);
    void WriteChannelPart(CCommInterface& comm, int group);
    void ReadChannelPart(CCommInterface& comm, int group);
    void WriteDisplayPart(CCommInterface& comm);
    void ReadDisplayPart(CCommInterface& comm);
    void WriteTablePart(CCommInterface& comm, int channel);
    void ReadTablePart(CCommInterface& comm, int channel);
    void ReadLiveValues(CCommInterface& comm, int channel);
    void ReadSettingsInformation(CCommInterface& comm, int channel);
    void ReadModelTexts(CCommInterface& comm);

    std::span<const CInputTypeRange> m_inputTypes;

    std::array<int, 2> m_nInputType{};
    std::array<int, 2> m_nInputScale0{};
    std::array<int, 2> m_nInputScale100{};
    std::array<int, 2> m_nDisplayScale0{};
    std::array<int, 2> m_nDisplayScale100{};
    std::array<int, 2> m_nDecimalPoint{};
    std::array<int, 2> m_nScalingUnit{};
    std::array<std::string, 2> m_strUserUnit;  // edit form
    std::array<int, 2> m_nOutputType{};
    std::array<int, 2> m_nOutputScale0{};
    std::array<int, 2> m_nOutputScale100{};
    std::array<int, 2> m_nFilterTime{};
    std::array<int, 2> m_nInputZero{};
    std::array<int, 2> m_nInputZeroAux{};
    std::array<int, 2> m_nInputSpan{};
    std::array<int, 2> m_nOutputZero{};
    std::array<int, 2> m_nOutputSpan{};
    int m_nDisplayUpper = 0;
    int m_nDisplayLower = 4;
    int m_nChannelEnable = 0;
    int m_nBrightness = 3;
    int m_nDisplayTimeout = 10;
    std::array<int, 2> m_nLinearize{};
    std::array<int, 2> m_nTableSize{};
    std::array<std::array<int, kTablePoints>, 2> m_nTableX{};
    std::array<std::array<int, kTablePoints>, 2> m_nTableY{};
    std::array<int, 2> m_nLiveInput{};
    std::array<int, 2> m_nLiveInputPercent{};
    std::array<int, 2> m_nLiveOutput{};
    std::array<int, 2> m_nLiveOutputPercent{};
    std::string m_strModelText;
    std::string m_strSoftVersion;
    bool m_bTypedEntry = false;  // while ApplyEdit stores what the user typed
    CProgressCounter m_nProgressDone;
    int m_nProgressTotal = 0;
};
