#include "start_up.h"

#include "core/app_config.h"
#include "features/posts/posts_service.h"
#include "live/low_latency.h"

namespace quorvane {

QCoro::Task<> prepareStart(AppConfig& config, std::function<QCoro::Task<>()> clearEmbed) {
    if (config.embedDataVersion() < 1) {
        try {
            if (clearEmbed)
                co_await clearEmbed();
            else
                co_await clearEmbedData();
        } catch (const std::exception&) {
            // Absent on this platform; the version is stored all the same.
        }
        config.setEmbedData();
    }
    co_await initLowLatency(config.lowLatency());
}

} // namespace quorvane
