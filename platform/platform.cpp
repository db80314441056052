// Placeholder translation unit until the platform layer lands.
namespace kelvorn::platform {
int platform_layer_version() { return 1; }
}  // namespace kelvorn::platform
