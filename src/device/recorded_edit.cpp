/*
 * The change item is taken before the edit and completed after it, so the record holds both
 * values; the write callback always reports success.
 */
#include "device/recorded_edit.h"

#include "device/change_items.h"
#include "device/comm_interface.h"
#include "model/par_base.h"

void ApplyEditToDevice(CParBase& set, CCommInterface& comm, int id, const CParEdit& edit)
{
    ChangeItem item = ItemBefore(set, id);
    set.ApplyEdit(id, edit);
    FillAfter(item, set);
    comm.RecordedWrite(ChangeKind::Edit, {std::move(item)}, [&] {
        set.WriteItemToDevice(comm, id, true);
        return true;
    });
}
