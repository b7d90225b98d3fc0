#include "local_notices.h"

namespace quorvane {

namespace {
LocalNotices::OnTap& tapCallback() {
    static LocalNotices::OnTap cb;
    return cb;
}
} // namespace

void LocalNotices::init(OnTap onTap) {
    tapCallback() = std::move(onTap);
}

QCoro::Task<std::optional<QString>> LocalNotices::launchPayload() {
    co_return std::nullopt;
}

void LocalNotices::tapped(const QString& payload) {
    if (tapCallback()) tapCallback()(payload);
}

} // namespace quorvane
