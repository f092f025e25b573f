// Holds the UI's Task record to the fields the core sends: task-every-field.json is the
// core's answer for a task with every field set (tests/core/task_fields_fixture_test.cpp
// keeps it current), and the type checker fails here when a key is missing on either side
// or a value has another type. Nothing imports this file; `tsc` checks it.
import type { Task, TaskStatus } from './records';
import fixture from './task-every-field.json';

type Fixture = typeof fixture;
type SameKeys<A, B> = [Exclude<keyof A, keyof B>, Exclude<keyof B, keyof A>] extends [never, never]
  ? true
  : { onlyInTask: Exclude<keyof A, keyof B>; onlyFromCore: Exclude<keyof B, keyof A> };

/** True only while the fixture and `Task` have exactly the same keys. */
export const taskKeysMatchTheCore: SameKeys<Task, Fixture> = true;

/** Every value of the fixture fits its field (the status as one of the statuses). */
export const fixtureIsATask: Task = { ...fixture, status: fixture.status as TaskStatus };
