#pragma once

#include "device/observer.h"
#include "model/par_base.h"
#include "sim/sim_link.h"
#include "text/private_exception.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// How often each (channel, item) was selected in the exchanges, the channel as the G lines left it.
inline std::map<std::pair<int, int>, int> ItemSelections(const std::vector<z9sim::Exchange>& history)
{
    std::map<std::pair<int, int>, int> counts;
    int channel = 1;
    for (const z9sim::Exchange& exchange : history) {
        if (exchange.command.starts_with("G"))
            channel = std::stoi(exchange.command.substr(1));
        else if (exchange.command.starts_with("I"))
            ++counts[{channel, std::stoi(exchange.command.substr(1))}];
    }
    return counts;
}

inline int Selected(const std::map<std::pair<int, int>, int>& selections, int channel, int item)
{
    const auto it = selections.find({channel, item});
    return it == selections.end() ? 0 : it->second;
}

inline std::vector<std::string> Commands(const std::vector<z9sim::Exchange>& history)
{
    std::vector<std::string> commands;
    for (const z9sim::Exchange& exchange : history)
        commands.push_back(exchange.command);
    return commands;
}

// Counts notifications and lets a test wait for them, with a generous bound.
class CNotificationWaiter : public CObserver {
public:
    void Update(CObservable*) override
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_nCount;
        }
        m_changed.notify_all();
    }

    bool WaitFor(int count, std::chrono::milliseconds bound = std::chrono::seconds(30))
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, bound, [&] { return m_nCount >= count; });
    }

    int Count()
    {
        std::lock_guard lock(m_mutex);
        return m_nCount;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_nCount = 0;
};

// The message of the CPrivateException held in error; other outcomes as a visible text.
inline std::string ErrorMessage(const std::exception_ptr& error)
{
    if (!error)
        return "<no error>";
    try {
        std::rethrow_exception(error);
    } catch (const CPrivateException& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return std::string("<other error> ") + e.what();
    }
}

// Every row a configuration file holds, with its stored text.
inline std::vector<std::pair<int, std::string>> SavedTexts(const CParBase& set)
{
    std::vector<std::pair<int, std::string>> texts;
    for (int group = 0; set.GetItemCount(group) > 0; ++group)
        for (int index = 0; index < set.GetItemCount(group); ++index)
            texts.emplace_back(set.GetItemId(group, index), set.GetValueText(set.GetItemId(group, index)));
    return texts;
}

// Changes a DC-input set in every group: types, scales, units, adjustments, display and both tables.
inline void EditDcInputEverywhere(CParBase& set)
{
    const std::pair<int, const char*> edits[] = {
        {50, "1"},        {51, "-500.0"},   {52, "750.0"},    {3, "-100"},      {4, "2500"},      {5, "3"},
        {56, "67"},       {57, "m3/h"},     {8, "5"},         {1050, "2"},      {1051, "-5.000"}, {1052, "9.500"},
        {10000, "1.250"}, {10001, "97.000"}, {10006, "-2.500"}, {10007, "104.000"},
        {23000, "3"},     {23001, "7"},     {23002, "2"},     {23003, "1"},     {23004, "45"},
        {20000, "1"},     {20001, "4"},     {20004, "50.00"}, {20005, "60.00"}, {20006, "105.00"}, {20007, "105.00"},
        {21000, "1"},     {21001, "3"},     {21004, "-5.00"}, {21223, "12.34"},
    };
    for (const auto& [id, text] : edits)
        set.SetValueText(id, text, true);
}
