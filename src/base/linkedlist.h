// LinkedList: a singly linked list of untyped pointers. The list record doubles as the head of the
// chain, so insertion and removal at position 0 need no special case. It owns its nodes, never the
// elements. No locking.
#pragma once

struct LinkedListNode {
    void *element;
    LinkedListNode *next;
};

struct LinkedList {
    LinkedListNode head; // head.next is the first node; head.element is unused
    int count;
};

[[nodiscard]] LinkedList *linkedlist_new();
// Appends at the tail; returns the new node. A null list does nothing and returns null.
LinkedListNode *linkedlist_add(LinkedList *list, void *element);
// Unlinks and releases the node at index and returns its element; null when index is not a node.
[[nodiscard]] void *linkedlist_remove_at(LinkedList *list, int index);
// Releases the nodes and the list; the elements are the caller's.
void linkedlist_free(LinkedList *list);
