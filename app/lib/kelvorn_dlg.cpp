// Placeholder translation unit until the dialog and batch land.
namespace kelvorn {
int app_layer_version() { return 1; }
}  // namespace kelvorn
