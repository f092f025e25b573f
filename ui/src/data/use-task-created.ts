import { useQueryClient } from '@tanstack/react-query';
import { useEffect } from 'react';
import { listen } from '../platform';
import { receiveCreatedTask } from './task-created';

/** While the main window's frame is shown, tasks from the quick entry window join the cache. */
export function useTaskCreatedListener(): void {
  const client = useQueryClient();
  useEffect(() => listen('task-created', (task) => receiveCreatedTask(client, task)), [client]);
}
