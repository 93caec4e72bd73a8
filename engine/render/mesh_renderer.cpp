/*
 * Presents slot 0 and the extra slots as one material list, and hands out copies that belong to
 * one renderer.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>

#include "engine/render/material.h"

namespace engine {

std::vector<std::shared_ptr<Material>> MeshRenderer::materials() const {
    std::vector<std::shared_ptr<Material>> out{material};
    out.insert(out.end(), extraMaterials.begin(), extraMaterials.end());
    return out;
}

void MeshRenderer::SetMaterials(const std::vector<std::shared_ptr<Material>>& list) {
    material = list.empty() ? nullptr : list[0];
    extraMaterials.assign(list.empty() ? list.end() : list.begin() + 1, list.end());
}

std::shared_ptr<Material> MeshRenderer::InstanceMaterial(size_t slot) {
    // Slot 0 is the material field, so slot 3 needs three extra entries; any slots added on the
    // way stay null.
    if (slot > extraMaterials.size()) extraMaterials.resize(slot);
    std::shared_ptr<Material>& m = slot == 0 ? material : extraMaterials[slot - 1];
    // Weak pointers let a replaced copy be freed. A slot is cloned unless it still holds a copy
    // made here, so repeated calls return the same material.
    std::erase_if(ownCopies_, [](const std::weak_ptr<Material>& w) { return w.expired(); });
    for (auto& w : ownCopies_)
        if (m && w.lock() == m) return m;
    m = m ? m->Clone() : std::make_shared<Material>();
    ownCopies_.push_back(m);
    return m;
}

}  // namespace engine
