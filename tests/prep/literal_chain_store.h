#pragma once
// The joining done the plain way: every new chain compared with every kept
// one from the head of the list, every combine pass comparing each record
// with the whole list. The reference the indexed store must agree with.
#include "common/linked_list.h"
#include "desk/prep/chain_store.h"

namespace quill::test {

class literal_chain_store final : public chain_store {
public:
    bool insert(std::unique_ptr<tiger_record> b) override
    {
        for (tiger_record* a = list_.first(); a; a = list::next_of(a)) {
            if (!join_candidates(*a, *b))
                continue;
            switch (join_case_of(*a, *b)) {
            case join_case::a:
                b->append(*a);
                list_.remove(a);
                list_.insert(std::move(b));
                return true;
            case join_case::b:
                a->append(*b);
                return true;
            case join_case::c:
                b->reverse();
                b->append(*a);
                list_.remove(a);
                list_.insert(std::move(b));
                return true;
            case join_case::d:
                b->reverse();
                a->append(*b);
                return true;
            case join_case::none:
                break;
            }
        }
        list_.insert(std::move(b));
        return false;
    }

    long combine_pass() override
    {
        long joins = 0;
        tiger_record* r = list_.first();
        while (r) {
            tiger_record* noted = list::next_of(r);
            tiger_record* q = list_.first();
            join_case found = join_case::none;
            for (; q; q = list::next_of(q)) {
                if (q != r && join_candidates(*q, *r) && (found = join_case_of(*q, *r)) != join_case::none)
                    break;
            }
            switch (found) {
            case join_case::none:
                r = noted;
                continue;
            case join_case::a:
                r->append(*q);
                list_.remove(q);
                r = list::next_of(r);
                break;
            case join_case::b:
                q->append(*r);
                list_.remove(r);
                r = noted;
                break;
            case join_case::c:
                r->reverse();
                r->append(*q);
                list_.remove(q);
                r = list::next_of(r);
                break;
            case join_case::d:
                r->reverse();
                q->append(*r);
                list_.remove(r);
                r = noted;
                break;
            }
            ++joins;
        }
        return joins;
    }

    std::vector<tiger_record*> records() const override
    {
        std::vector<tiger_record*> out;
        for (tiger_record* r = list_.first(); r; r = list::next_of(r))
            out.push_back(r);
        return out;
    }

    tiger_record* find_segment(int32_t tlid, int& segment) override
    {
        for (tiger_record* r = list_.first(); r; r = list::next_of(r))
            for (int k = 0; k < r->segment_count(); ++k)
                if (r->segments[size_t(k)].tlid == tlid) {
                    segment = k;
                    return r;
                }
        return nullptr;
    }

private:
    using list = typed_list<tiger_record>;
    list list_;
};

}  // namespace quill::test
