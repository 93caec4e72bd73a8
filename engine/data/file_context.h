#pragma once
// The ReadContext of one authored file: resolves "#id" within the file and "@path" through Assets,
// and turns reader complaints into LoadErrors naming the file, object and field.
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/data/load_error.h"
#include "engine/reflect/read_context.h"

namespace engine {
class GameObject;
}

namespace engine::data {

class Assets;

// The objects one file can name with "#id".
struct IdScope {
    std::string file;
    std::unordered_map<std::string, GameObject*> ids;
};

class FileContext : public reflect::ReadContext {
public:
    // ids is null for asset files, which cannot name scene objects. reported, when given, keeps an
    // asset's own errors from being added more than once per load.
    FileContext(const reflect::Registry& reg, Assets* assets, LoadErrors& errors, std::string file,
                const IdScope* ids, std::set<std::string>* reported = nullptr);

    void SetObject(std::string path) { object_ = std::move(path); }
    const std::string& file() const { return file_; }

    const reflect::Registry& registry() const override { return reg_; }
    Object* ResolveObject(const std::string& ref, bool wantComponent,
                          const std::function<bool(Object*)>& accepts) override;
    std::shared_ptr<Asset> LoadAsset(const std::string& ref) override;
    void Error(const std::string& message) override;
    void PushPath(const std::string& part) override { path_.push_back(part); }
    void PopPath() override { path_.pop_back(); }

private:
    const reflect::Registry& reg_;
    Assets* assets_;
    LoadErrors& errors_;
    std::string file_, object_;
    const IdScope* ids_;
    std::set<std::string>* reported_;
    std::vector<std::string> path_;
};

}  // namespace engine::data
