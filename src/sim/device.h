#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sim/linear_table.h"
#include "sim/live_values.h"
#include "sim/model_def.h"
#include "sim/range_calibration.h"

namespace z9sim {

// The conditioner behind the serial line: one command line in, one reply line out (without the
// carriage returns). Not thread-safe; the link serialises access.
class Device {
public:
    // model is held by reference and must outlive the Device.
    Device(const ModelDef& model, std::string reportedCode);

    std::string Process(std::string_view line);

    void SetInputSignal(int channel, double percent);
    void SetBurnout(int channel, bool broken);
    void SetWriteLock(bool locked) { m_bWriteLocked = locked; }
    // Successful data replies for this item are passed through Corrupted.
    void SetCorruptItem(int item) { m_nCorruptItem = item; }

    const std::string& ReportedCode() const { return m_strCode; }
    std::vector<int> Numbers(int channel, int item) const;
    std::string Text(int channel, int item) const;
    // at() throws for a channel outside 0 and 1.
    const LinearTable& Table(int channel) const { return m_channels.at(channel).table; }
    int Status(int channel) const;
    int Mode() const { return m_nMode; }

private:
    // One channel's stored and simulated state; for device-scoped items only the instance at index
    // 0 is used.
    struct Channel {
        std::map<int, std::vector<int>> numbers;
        std::map<int, std::string> texts;
        LinearTable table;
        RangeCalibration inputCalibration;
        RangeCalibration outputCalibration;
        // Percent, limited to ±1000 by SetInputSignal.
        double signalPercent = 0.0;
        bool burnout = false;
        // Output percent held while loop-test mode is on; it is set on entering that mode and by
        // loop-test writes.
        int loopValue = 0;
    };

    std::string SelectChannel(std::string_view digits);
    std::string SelectItem(std::string_view digits);
    std::string Data(std::string_view argument);
    std::string Answer(const ItemDef& def, std::string_view argument);
    std::string NumberItem(const ItemDef& def, std::string_view argument);
    std::string TextItem(const ItemDef& def, std::string_view argument);
    std::string ReadOnly(std::string_view argument, int value) const;
    std::string ModeItem(std::string_view argument);
    std::string LoopItem(std::string_view argument);
    std::string InputAdjustItem(const ItemDef& def, std::string_view argument);
    std::string OutputZeroItem(std::string_view argument);
    std::string OutputSpanItem(std::string_view argument);
    std::string IdentityItem(std::string_view argument) const;
    std::string CalibrationItem(bool input, std::string_view argument);
    std::string Store(std::vector<int>& target, std::size_t first, std::string_view numbers, std::size_t count);

    Channel& Slot(const ItemDef& def);
    const Channel& Slot(int channel, int item) const;
    int Number(int channel, int item, std::size_t index = 0) const;
    std::vector<int>& Range(bool input);
    ChannelSetup Setup(int channel) const;
    LiveValues Live(int channel) const;
    int Measurement(int item) const;
    // A temperature of the channel (fixed point, °C) in the unit its front display shows.
    int InDisplayUnit(int channel, int celsius) const;

    const ModelDef& m_model;
    std::string m_strCode;
    std::array<Channel, 2> m_channels;
    // Zero-based index of the channel selected by G.
    int m_nChannel = 0;
    const ItemDef* m_pItem = nullptr;
    // Mode 2 is loop test, which also raises the output-fixed status bit.
    int m_nMode = 0;
    bool m_bWriteLocked = false;
    // The initial -1 is the value that leaves replies uncorrupted.
    int m_nCorruptItem = -1;
};

}  // namespace z9sim
