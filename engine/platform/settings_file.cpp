/*
 * Turns one JSON file into a settings asset. The "type" member selects a registered type, whose
 * factory makes an asset with default values, and each other member is handed to the reader of the
 * field with that name. Readers return nothing and report through FileContext, so success is
 * decided after the loop by whether it holds an error. On any error the half-filled asset is
 * dropped and the caller gets null with a message.
 */
#include "engine/platform/settings_file.h"

#include <vector>

#include "engine/platform/atomic_file.h"

namespace engine::platform {
namespace {

class FileContext : public reflect::ReadContext {
public:
    FileContext(const reflect::Registry& r, std::string file) : r_(r), file_(std::move(file)) {}
    const reflect::Registry& registry() const override { return r_; }
    Object* ResolveObject(const std::string& ref, bool, const std::function<bool(Object*)>&) override {
        Error("settings cannot refer to scene objects (" + ref + ")");
        return nullptr;
    }
    std::shared_ptr<Asset> LoadAsset(const std::string& ref) override {
        Error("settings read at start-up cannot refer to other assets (" + ref + ")");
        return nullptr;
    }
    void Error(const std::string& message) override {
        // The first error is kept and later ones are dropped, so the message names the place where
        // reading first went wrong.
        if (!error.empty()) return;
        std::string where;
        // Parts that bring their own separator are joined as they are: "rows", "[2]", ".name"
        // gives rows[2].name. Others get a dot, except at the start.
        for (auto& p : path_) where += (where.empty() || p[0] == '[' || p[0] == '.' ? "" : ".") + p;
        error = file_ + ": " + (where.empty() ? "" : where + ": ") + message;
    }
    void PushPath(const std::string& part) override { path_.push_back(part); }
    void PopPath() override { path_.pop_back(); }
    std::string error;

private:
    const reflect::Registry& r_;
    std::string file_;
    std::vector<std::string> path_;
};

}  // namespace

std::shared_ptr<Asset> ReadSettingsFile(const std::string& path, const reflect::Registry& registry,
                                        std::string& error) {
    std::string text;
    if (!ReadWholeFile(path, text, &error)) return nullptr;
    // The last argument turns off parse exceptions; malformed text gives a discarded value, tested
    // next.
    reflect::Json j = reflect::Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = path + ": not a JSON object";
        return nullptr;
    }
    auto type = j.find("type");
    if (type == j.end() || !type->is_string()) {
        error = path + ": no \"type\"";
        return nullptr;
    }
    const reflect::TypeInfo* info = registry.Find(type->get<std::string>());
    // Kinds registered through asset() or fileAsset() are also TypeKind::Settings but have no
    // makeAsset, so the kind alone is not enough.
    if (!info || info->kind != reflect::TypeKind::Settings || !info->makeAsset) {
        error = path + ": \"" + type->get<std::string>() + "\" is not a settings type";
        return nullptr;
    }
    std::shared_ptr<Asset> asset = info->makeAsset();
    FileContext ctx(registry, path);
    for (auto& [key, value] : j.items()) {
        if (key == "type") continue;
        const reflect::FieldInfo* f = info->FindField(key);
        if (!f) {
            ctx.Error("unknown field \"" + key + "\"");
            break;
        }
        reflect::PathScope scope(ctx, key);
        // For settings the reader casts the void pointer back to Asset* first, so it must be given
        // an Asset*, not a pointer to the concrete type.
        f->read(asset.get(), value, ctx);
    }
    if (!ctx.error.empty()) {
        error = ctx.error;
        return nullptr;
    }
    asset->SetAssetPath(path);
    return asset;
}

}  // namespace engine::platform
