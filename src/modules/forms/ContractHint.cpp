/*
 * Registers a factory that creates the contract reminder.
 */
#include "modules/forms/ContractHint.h"

static THintRegistrar reg(20, [] { return std::make_unique<TContractHint>(); });
