#pragma once
// The joining done the plain way: every new chain compared with every kept
// one from the head of the list, every combine pass comparing each record
// with the whole list from its head. The reference the indexed store must
// agree with. The list is an array of records with their end nodes beside
// them, so that the quadratic scans stay quick enough under the sanitizers.
#include <cstdint>
#include <vector>

#include "desk/prep/chain_store.h"

namespace quill::test {

class literal_chain_store final : public chain_store {
public:
    bool insert(std::unique_ptr<tiger_record> b) override
    {
        const entry e = entry_of(std::move(b));
        const size_t n = list_.size();
        const entry* all = list_.data();
        for (size_t i = 0; i < n; ++i) {
            const uint64_t af = all[i].first, al = all[i].last;
            if (af != e.last && al != e.first && af != e.first && al != e.last)
                continue;
            entry& a = list_[i];
            if (!join_candidates(*a.record, *e.record))
                continue;
            switch (join_case_of(*a.record, *e.record)) {
            case join_case::a:
                e.record->append(*a.record);
                list_.erase(list_.begin() + long(i));
                list_.push_back(entry_of(std::move(e.record)));
                return true;
            case join_case::b:
                a.record->append(*e.record);
                a = entry_of(std::move(a.record));
                return true;
            case join_case::c:
                e.record->reverse();
                e.record->append(*a.record);
                list_.erase(list_.begin() + long(i));
                list_.push_back(entry_of(std::move(e.record)));
                return true;
            case join_case::d:
                e.record->reverse();
                a.record->append(*e.record);
                a = entry_of(std::move(a.record));
                return true;
            case join_case::none:
                break;
            }
        }
        list_.push_back(entry_of(std::move(e.record)));
        return false;
    }

    long combine_pass() override
    {
        long joins = 0;
        size_t i = 0;
        while (i < list_.size()) {
            size_t j = 0;
            join_case found = join_case::none;
            const size_t n = list_.size();
            const entry* all = list_.data();
            const uint64_t rf = all[i].first, rl = all[i].last;
            for (; j < n; ++j) {
                const uint64_t qf = all[j].first, ql = all[j].last;
                if (qf != rl && ql != rf && qf != rf && ql != rl)
                    continue;  // no case applies unless the ends meet
                if (j != i && join_candidates(*list_[j].record, *list_[i].record) &&
                    (found = join_case_of(*list_[j].record, *list_[i].record)) != join_case::none)
                    break;
            }
            tiger_record* r = found == join_case::none ? nullptr : list_[i].record.get();
            tiger_record* q = found == join_case::none ? nullptr : list_[j].record.get();
            switch (found) {
            case join_case::none:
                ++i;
                continue;
            case join_case::a:  // R followed by Q; the walk goes on after R
                r->append(*q);
                refresh(i);
                i = erase_other(j, i) + 1;
                break;
            case join_case::b:  // Q followed by R; the walk goes on with R's successor
                q->append(*r);
                refresh(j);
                list_.erase(list_.begin() + long(i));
                break;
            case join_case::c:
                r->reverse();
                r->append(*q);
                refresh(i);
                i = erase_other(j, i) + 1;
                break;
            case join_case::d:
                r->reverse();
                q->append(*r);
                refresh(j);
                list_.erase(list_.begin() + long(i));
                break;
            }
            ++joins;
        }
        return joins;
    }

    std::vector<tiger_record*> records() const override
    {
        std::vector<tiger_record*> out;
        for (const entry& e : list_)
            out.push_back(e.record.get());
        return out;
    }

    tiger_record* find_segment(int32_t tlid, int& segment) override
    {
        for (const entry& e : list_)
            for (int k = 0; k < e.record->segment_count(); ++k)
                if (e.record->segments[size_t(k)].tlid == tlid) {
                    segment = k;
                    return e.record.get();
                }
        return nullptr;
    }

private:
    struct entry {
        mutable std::unique_ptr<tiger_record> record;
        uint64_t first = 0, last = 0;  // the end nodes, x and y packed
    };
    static uint64_t packed(const geo_point& p) { return (uint64_t(uint32_t(p.x)) << 32) | uint32_t(p.y); }

    static entry entry_of(std::unique_ptr<tiger_record> r)
    {
        entry e;
        e.first = packed(r->nodes.front());
        e.last = packed(r->nodes.back());
        e.record = std::move(r);
        return e;
    }
    void refresh(size_t i) { list_[i] = entry_of(std::move(list_[i].record)); }
    // Erases entry j and answers where entry i now stands.
    size_t erase_other(size_t j, size_t i)
    {
        list_.erase(list_.begin() + long(j));
        return j < i ? i - 1 : i;
    }
    std::vector<entry> list_;
};

}  // namespace quill::test
