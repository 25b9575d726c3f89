// The signed installer the simulator offers as the client's update: a harmless script,
// signed with the published test key the updater accepts by default.
#pragma once

#include <QByteArray>

namespace sim {

QByteArray demoInstaller();
// Ed25519 detached signature of `data` (raw 64 bytes) by the secret half derived from the
// published test seed "ruvo-update-test-seed-not-secret".
QByteArray testSignature(const QByteArray &data);

} // namespace sim
