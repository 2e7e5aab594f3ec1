#include "gameplay/content.h"

RelaxedAtomic<bool> OwnDatabaseLoaded{false};
RelaxedAtomic<bool> ModDatabaseDeferred{true};
RelaxedAtomic<bool> QuestLoadFailed{false};
