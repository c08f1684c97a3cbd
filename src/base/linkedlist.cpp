/*
 * Builds the list on a head node embedded in the record, so every walk starts from a real node and
 * an empty list needs no separate branch. The count is kept in step with the chain and serves as
 * the bounds check for removal.
 */
#include "base/linkedlist.h"

#include "base/alloc.h"

#include <cstdlib>

LinkedList *linkedlist_new() {
    return static_cast<LinkedList *>(base_calloc(1, sizeof(LinkedList)));
}

LinkedListNode *linkedlist_add(LinkedList *list, void *element) {
    if (list == nullptr) return nullptr;
    auto *node = static_cast<LinkedListNode *>(base_calloc(1, sizeof(LinkedListNode)));
    node->element = element;
    LinkedListNode *tail = &list->head;
    // Appending walks the whole chain, so its cost grows with the list.
    while (tail->next != nullptr)
        tail = tail->next;
    tail->next = node;
    list->count++;
    return node;
}

void *linkedlist_remove_at(LinkedList *list, int index) {
    if (list == nullptr || index < 0 || index >= list->count) return nullptr;
    // Stops at the node before the wanted one; index 0 leaves it at the embedded head.
    LinkedListNode *before = &list->head;
    for (int i = 0; i < index; i++)
        before = before->next;
    LinkedListNode *node = before->next;
    before->next = node->next;
    void *element = node->element;
    free(node);
    list->count--;
    return element;
}

void linkedlist_free(LinkedList *list) {
    if (list == nullptr) return;
    LinkedListNode *node = list->head.next;
    while (node != nullptr) {
        LinkedListNode *next = node->next;
        free(node);
        node = next;
    }
    free(list);
}
