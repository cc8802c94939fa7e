#ifndef CLASSES_PB_RULES_REGISTRYLOOKUPS_H
#define CLASSES_PB_RULES_REGISTRYLOOKUPS_H

#include "ProtoRules.h"

class CResourceControl;

// The rules' table lookups answered by a registry's item and equipment tables and the colour
// helpers. The registry must outlive the lookups.
RuleLookups RegistryRuleLookups(CResourceControl& registry);

#endif
