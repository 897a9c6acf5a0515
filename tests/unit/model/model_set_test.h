#pragma once

// Checks that hold for the sets of every model derived from the DC-input set, written once for
// the typed tests of each model family.
#include "model_test_support.h"

#include "device/comm_interface.h"
#include "model/par_type_v.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// The "P" keys of a configuration file, in file order.
inline std::vector<std::string> FileKeys(const std::string& text)
{
    std::vector<std::string> keys;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.starts_with("P"))
            keys.push_back(line.substr(0, line.find('=')));
    }
    return keys;
}

// Whole-transfer tests upload into a set that mirrors the device, as the device interface does.
inline void UploadInto(CCommInterface& comm, CParBase& set)
{
    set.SetDeviceBound(true);
    set.ResetProgress();
    set.ReadFromDevice(comm, -1);
    EXPECT_EQ(set.GetProgress(), 100);
}

template <typename TSet>
TSet Uploaded(CCommInterface& comm)
{
    TSet set;
    UploadInto(comm, set);
    return set;
}

template <typename TSet>
std::unique_ptr<CParBase> NewSet()
{
    return std::make_unique<TSet>();
}

inline void Downloaded(CCommInterface& comm, CParBase& set)
{
    set.ResetProgress();
    set.WriteToDevice(comm, -1);
    EXPECT_EQ(set.GetProgress(), 100);
}

using SetEdit = void (*)(CParBase& set);

// Model: the set type as Set and its model code as kCode.
template <typename Model>
class ModelSetTest : public ModelTest {
protected:
    using Set = typename Model::Set;

    // A fresh and an edited set each open from their file into a fresh set with every text,
    // and the opened set saves the same file again.
    void ExpectSavedSetsReopen(SetEdit edit)
    {
        for (const bool edited : {false, true}) {
            Set saved;
            if (edited)
                edit(saved);
            saved.SaveToFile(PathOf("set.cfg"));
            Set loaded;
            loaded.LoadFromFile(PathOf("set.cfg"));
            EXPECT_EQ(Snapshot(loaded), Snapshot(saved)) << "edited " << edited;
            loaded.SaveToFile(PathOf("again.cfg"));
            EXPECT_EQ(ReadFile(PathOf("again.cfg")), ReadFile(PathOf("set.cfg")));
        }
    }

    // A DC-input file, and this model's file with its code replaced by each of codes or with
    // one of the key lines left out, are each refused and leave the edited set as it was.
    void ExpectOtherModelFilesRefused(SetEdit edit, std::initializer_list<const char*> codes,
                                      std::initializer_list<const char*> droppedKeys)
    {
        Set saved;
        saved.SaveToFile(PathOf("own.cfg"));
        const std::string own = ReadFile(PathOf("own.cfg"));
        CParTypeV dcInput;
        dcInput.SaveToFile(PathOf("dc.cfg"));

        std::vector<std::string> files{ReadFile(PathOf("dc.cfg"))};
        for (const char* code : codes) {
            std::string text = own;
            text.replace(text.find(Model::kCode), 5, code);
            files.push_back(text);
        }
        for (const char* key : droppedKeys) {
            std::string text = own;
            const std::size_t at = text.find(key);
            text.erase(at, text.find('\n', at) + 1 - at);
            files.push_back(text);
        }

        edit(m_set);
        const std::string before = Snapshot(m_set);
        for (const std::string& text : files) {
            WriteFile(PathOf("other.cfg"), text);
            EXPECT_EQ(ErrorOf([&] { m_set.LoadFromFile(PathOf("other.cfg")); }), Message("IDS_MSG_LOAD_PAR_DIF_MODEL"))
                << text.substr(text.find("MODEL"));
            EXPECT_EQ(Snapshot(m_set), before);
        }
    }

    // A clone of the edited, device-bound set: same model, every value, still bound.
    std::unique_ptr<CParBase> ExpectCloneCarriesEveryValue(SetEdit edit)
    {
        edit(m_set);
        m_set.SetDeviceBound(true);
        std::unique_ptr<CParBase> pClone = m_set.Clone();
        EXPECT_NE(dynamic_cast<Set*>(pClone.get()), nullptr);
        EXPECT_EQ(Snapshot(*pClone), Snapshot(m_set));
        EXPECT_TRUE(pClone->IsDeviceBound());
        EXPECT_EQ(pClone->ModelCode(), Model::kCode);
        return pClone;
    }

    Set m_set;
};
