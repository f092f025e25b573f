/**
 * The host's side of a reorder on a swimlane board. A lane's stored order covers all of its
 * tasks, while the board reorders one status at a time: walk the lane's full list, put the
 * reordered tasks into the slots they held, in their new order, and leave every other task
 * where it was. Reordered tasks without a slot (new to the list) go at the end.
 */
export function mergeLaneReorder<T extends { id: string }>(
  laneTasks: readonly T[],
  reordered: readonly T[],
): T[] {
  const moving = new Set(reordered.map((task) => task.id));
  const queue = [...reordered];
  const result = laneTasks.map((task) => (moving.has(task.id) ? queue.shift()! : task));
  return [...result, ...queue];
}
