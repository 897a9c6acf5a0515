#pragma once

#include "model/par_base.h"

// The static item tables of the five models, each ended by a record with an empty caption key.
const PAR_ITEM* ItemTableV();
const PAR_ITEM* ItemTableM();
const PAR_ITEM* ItemTableR();
const PAR_ITEM* ItemTableT();
const PAR_ITEM* ItemTableS();
