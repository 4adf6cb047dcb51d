/*
 * Registers a factory that creates the certificate reminder.
 */
#include "modules/forms/CertificateHint.h"

static THintRegistrar reg(30, [] { return std::make_unique<TCertificateHint>(); });
