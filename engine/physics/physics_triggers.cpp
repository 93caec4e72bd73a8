// Trigger contacts: the overlapping pairs of each step are diffed against the previous step.
//
// A collider that is disabled or destroyed ends its pairs at once. The other side always gets
// OnTriggerExit (so "inside" counts never stick); the collider's own object gets it only when that
// object stays active, i.e. when just the collider (or the body) was switched off.
#include <utility>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_internal.h"

namespace engine {

namespace {

PairKey KeyOf(Collider* a, Collider* b) {
    const uint64_t ia = a->GetInstanceID(), ib = b->GetInstanceID();
    return ia < ib ? PairKey{ia, ib} : PairKey{ib, ia};
}

}  // namespace

void PhysicsImpl::UpdateTriggers() {
    std::unordered_map<PairKey, TriggerPair, PairHash> now;
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        auto* p0 = static_cast<const PhysObject*>(o0->getUserPointer());
        auto* p1 = static_cast<const PhysObject*>(o1->getUserPointer());
        if (!p0 || !p1 || !(p0->trigger || p1->trigger)) continue;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > 0) continue;
            Collider* a = ColliderOf(o0, pt.m_index0);
            Collider* b = ColliderOf(o1, pt.m_index1);
            if (!a || !b || a == b) continue;
            if (!a->isTrigger && b->isTrigger) std::swap(a, b);  // the trigger hears first
            now.try_emplace(KeyOf(a, b), TriggerPair{a, b});
        }
    }
    std::vector<TriggerPair> entered, exited;
    for (auto& [key, p] : now)
        if (!pairs.count(key)) entered.push_back(p);
    for (auto& [key, p] : pairs)
        if (!now.count(key)) exited.push_back(p);
    pairs = std::move(now);
    if (entered.empty() && exited.empty()) return;
    for (auto& p : exited) {
        // a side that died in the meantime already had its pairs ended
        if (!p.a || !p.b) continue;
        SendTrigger(*p.a, *p.b, false);
        if (p.a && p.b) SendTrigger(*p.b, *p.a, false);
    }
    for (auto& p : entered) {
        // a callback may have switched one side off, ending the pair before it was announced
        if (!p.a || !p.b || !pairs.count(KeyOf(p.a.get(), p.b.get()))) continue;
        SendTrigger(*p.a, *p.b, true);
        if (p.a && p.b && pairs.count(KeyOf(p.a.get(), p.b.get()))) SendTrigger(*p.b, *p.a, true);
    }
}

void PhysicsImpl::SendTrigger(Collider& self, Collider& other, bool enter) {
    const uint32_t flag = enter ? kOnTriggerEnter : kOnTriggerExit;
    Ref<Collider> otherRef(&other);
    auto deliver = [&](GameObject& go) {
        if (!go.IsAlive() || !go.activeInHierarchy()) return;
        // a callback may add or remove components: walk a snapshot
        std::vector<Ref<Component>> targets;
        for (auto& c : go.components())
            if ((c->callbacks() & flag) && c->IsAlive()) targets.emplace_back(c.get());
        for (auto& r : targets) {
            Component* c = r.get();
            if (!c || !otherRef) continue;
            world.Guard(c, enter ? "OnTriggerEnter" : "OnTriggerExit", [&] {
                if (enter) c->OnTriggerEnter(*otherRef);
                else c->OnTriggerExit(*otherRef);
            });
        }
    };
    Ref<Collider> selfRef(&self);
    GameObject& own = self.gameObject();
    deliver(own);
    // the body's object hears about contacts of colliders on its children too
    if (selfRef) {
        if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &own) deliver(rb->gameObject());
    }
}

void PhysicsImpl::EndPairsOf(Collider& c) {
    std::vector<TriggerPair> ended;
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->second.a.get() == &c || it->second.b.get() == &c) {
            ended.push_back(it->second);
            it = pairs.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : ended) {
        Collider* other = p.a.get() == &c ? p.b.get() : p.a.get();
        if (!other) continue;
        SendTrigger(*other, c, false);
        if (c.IsAlive() && c.gameObject().activeInHierarchy()) SendTrigger(c, *other, false);
    }
}

}  // namespace engine
